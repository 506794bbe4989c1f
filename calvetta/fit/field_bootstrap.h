// The parametric bootstrap of a fit: fields drawn from the model at the
// estimate on the same locations, each refitted. Replicate r (0-based)
// takes the key k = the first two words of randomBlock(seed, 0x626F6F74, r)
// (counter_random.h) and starts from the observed colors; then steps
// numbered t = 0 .. steps - 1, each a cluster update (cluster_update.h)
// keyed by the first two words of randomBlock(k, 2^64 - 1, t) where a
// weight is positive, then sweep t of the sampler (field_sampler.h) keyed
// by k; then the fit from the estimate. So the replicates depend on the
// seed and the data only, never on the threads.
#pragma once

#include "field_checks.h"
#include "field_fit.h"
#include "replicate_summary.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>
#include <vector>

struct BootstrapTask {
    double estimate[2];  // finite
    int64_t n;
    const double *locations;  // n of each, read as Calvetta reads them
    const double *colors;     // the observed field, every color 1..7
    int64_t replicates;
    uint64_t steps;
    uint64_t seed;
    FitSettings settings;
    BootstrapProgress progress = {};
};

// How a replicate's fit ended, as the summary takes it.
struct BootstrapFits {
    std::vector<double> params;      // [r] betaV, [replicates + r] betaH: a column-major replicates x 2
    std::vector<ReplicateEnd> ends;  // [r]
    bool finished;                   // false where pollInterrupt(workers) stopped it
};

// Where checks is given, each drawn field's statistics go to statistics[r].
BootstrapFits bootstrapFits(const BootstrapTask &task, const Workers &workers, Scratch scratch,
                            const FieldCheckWalk *checks = nullptr, std::vector<FieldStatistics> *statistics = nullptr);

struct BootstrapSummary {
    double se[2];           // standard deviation of the values, normalised by their count - 1
    double interval[2][2];  // [bound][weight]: the (1 - level) / 2 and (1 + level) / 2 quantiles
    int64_t failed;         // replicates left out: ReplicateEnd::failed
    int64_t atInfinity;     // replicates at infinity
    bool degenerate[2];     // too few values, or all one: se and interval NaN
    double covariance[2][2];  // of the finite fits; a weight's se on its row and column where not finite
};

// A weight's values are its finite fits and the +-Inf of replicates at
// infinity; a NaN (a replicate at infinity whose direction leaves the
// weight) and every failed replicate are left out. Fewer than
// minimumReplicates values, or none two of which differ by more than
// 1e-9 max(1, |x|) (an infinity differs from every other value), is
// degenerate: se and interval NaN. Otherwise se is the standard deviation,
// Inf where a value is; the quantile q of m sorted values x(1..m) is x(k) +
// (q m + 0.5 - k)(x(k+1) - x(k)), k = floor(q m + 0.5), held to x(1) and
// x(m) beyond them; where that interpolates to or from an infinity, the
// outer of x(k) and x(k+1) (the lower for q < 1/2, else the upper).
BootstrapSummary summarise(const BootstrapFits &fits, double level);
