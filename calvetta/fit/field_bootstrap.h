// The parametric bootstrap of a fit: fields drawn from the model at the
// estimate on the same locations, each refitted. Replicate r (0-based)
// takes the key k = the first two words of randomBlock(seed, 0x626F6F74, r)
// (counter_random.h); item s starts at colour 1 + floor(7 u), u from
// randomBlock(k, 2^64 - 1, s), a counter no sweep of the sampler reaches;
// then burnIn sweeps of sampleField (field_sampler.h) keyed by k, and the
// fit from the estimate. So the replicates depend on the seed and the data
// only, never on the threads.
#pragma once

#include "field_fit.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>
#include <vector>

struct BootstrapTask {
    double estimate[2];  // finite
    int64_t n;
    const double *locations;  // n, read as Calvetta reads them
    int64_t replicates;
    uint64_t burnIn;
    uint64_t seed;
    FitSettings settings;
};

struct BootstrapFits {
    std::vector<double> params;   // [r] betaV, [replicates + r] betaH: a column-major replicates x 2
    std::vector<uint8_t> usable;  // [r]: replicate r converged with both weights identified
    bool finished;                // false where workers.interrupted stopped it
};

BootstrapFits bootstrapFits(const BootstrapTask &task, const Workers &workers, Scratch scratch);

struct BootstrapSummary {
    double se[2];           // standard deviation of the usable fits, normalised by their count - 1
    double interval[2][2];  // [bound][weight]: the (1 - level) / 2 and (1 + level) / 2 quantiles
    int64_t failed;         // fits not usable
};

// Over the usable fits only: NaN where there are none, se NaN for one. The
// quantile q of m sorted values x(1..m) is x(k) + (q m + 0.5 - k)(x(k+1) -
// x(k)), k = floor(q m + 0.5), held to x(1) and x(m) beyond them.
BootstrapSummary summarise(const BootstrapFits &fits, double level);
