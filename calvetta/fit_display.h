// What CalvettaFit prints with 'Display', 'iter': a line per Newton step of
// the fit, then the bootstrap's progress at most once a second and when it
// ends. Printed through the host on the calling thread, which is where the
// kernels report (they report between their threaded parts), and flushed
// after each line so that it shows while the call runs.
#pragma once

#include "fit/field_fit.h"
#include "fit/replicate_summary.h"

#include <chrono>
#include <cstdint>

class FitDisplay {
public:
    explicit FitDisplay(bool on) : on_(on) {}

    // The fit's header: its items and parameters.
    void begin(int64_t items, int parameters);
    // The progress reports the kernels take: nothing where the display is off.
    FitProgress newtonSteps();
    BootstrapProgress bootstrapReplicates();

private:
    static void step(void *context, int iteration, double ll, double decrement, double stepLength);
    static void replicate(void *context, int64_t done, int64_t replicates);

    bool on_;
    bool headed_ = false;
    std::chrono::steady_clock::time_point started_{}, shown_{};
};
