/*
 * Prints the fit's progress through callbacks that carry a plain context pointer. newtonSteps and
 * bootstrapReplicates pair a static function with this object's address, so the object must
 * outlive the kernel's use of that pair and stay where it is. With the display off both return
 * default-constructed reports.
 */
#include "fit_display.h"

#include "mex_api.h"

namespace {

// Octave buffers what a module prints until the call ends; MATLAB's window
// shows it at its next drawnow.
void flushPrinted()
{
#if defined(HAVE_OCTAVE)
    mexEvalString("fflush(stdout);");
#else
    mexEvalString("drawnow;");
#endif
}

double secondsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

void FitDisplay::begin(int64_t items, int parameters)
{
    if (!on_)
        return;
    mexPrintf("CalvettaFit: %lld items, %d parameters\n", static_cast<long long>(items), parameters);
    flushPrinted();
}

FitProgress FitDisplay::newtonSteps()
{
    return on_ ? FitProgress{step, this} : FitProgress{};
}

BootstrapProgress FitDisplay::bootstrapReplicates()
{
    if (!on_)
        return {};
    // Both times start equal, so an unfinished bootstrap prints nothing in its first second. After
    // that shown_ moves with each line, while started_ stays put for the elapsed time.
    started_ = shown_ = std::chrono::steady_clock::now();
    return {replicate, this};
}

void FitDisplay::step(void *context, int iteration, double ll, double decrement, double stepLength)
{
    auto *d = static_cast<FitDisplay *>(context);
    if (!d->headed_)
        mexPrintf("  iteration  log pseudo-likelihood  Newton decrement  step length\n");
    d->headed_ = true;
    mexPrintf("  %9d  %21.12g  %16.4g  %11.4g\n", iteration, ll, decrement, stepLength);
    flushPrinted();
}

void FitDisplay::replicate(void *context, int64_t done, int64_t replicates)
{
    auto *d = static_cast<FitDisplay *>(context);
    const auto now = std::chrono::steady_clock::now();
    // The last report skips the one-second wait: 200 of 200 prints at once, 150 of 200 after 0.4 s
    // does not.
    if (done < replicates && std::chrono::duration<double>(now - d->shown_).count() < 1.0)
        return;
    d->shown_ = now;
    mexPrintf("  bootstrap: %lld of %lld replicates, %.1f s\n", static_cast<long long>(done),
              static_cast<long long>(replicates), secondsSince(d->started_));
    flushPrinted();
}
