// The parametric bootstrap of a fit on the lattice, as CalvettaFit's: fields
// drawn from the model at the estimate on the same locations, each refitted.
// Replicate r (0-based) takes the key k = the first two words of
// randomBlock(seed, 0x626F6F74, r) (counter_random.h) and starts from the
// observed colours; then steps t = 0 .. steps - 1, each a cluster update
// (lattice_clusters.h) keyed by the first two words of randomBlock(k, 2^64 -
// 1, t) where a weight is positive, then sweep t of the sampler keyed by k;
// then the fit from the estimate. The sampler's chain is built once. So the
// replicates depend on the seed and the data only, never on the threads.
// Each simulated field's statistics (field_checks.h) can be kept for the
// Monte Carlo p-values, by a walk over the same locations.
#pragma once

#include "field_model.h"
#include "field_checks.h"
#include "field_fit.h"
#include "lattice_fit.h"
#include "replicate_summary.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>
#include <vector>

struct LatticeBootstrapTask {
    LatticeModel model;
    const LatticeFit *fit;    // converged: its estimate, what it fitted, its absent colours
    int64_t n;
    const double *locations;  // n of each, read as Calvetta reads them
    const double *colors;     // the observed field, every colour 1..q
    int64_t replicates;
    uint64_t steps;
    uint64_t seed;
    FitSettings settings;
    const FieldCheckWalk *checks;  // where not null, each field's statistics are kept
    BootstrapProgress progress;
};

struct LatticeBootstrapFits {
    int parameters;                         // k
    std::vector<double> params;             // [p replicates + r]: a column-major replicates x k
    std::vector<ReplicateEnd> ends;  // [r]
    std::vector<FieldStatistics> statistics;
    bool finished;                          // false where workers.interrupted stopped it
};

LatticeBootstrapFits latticeBootstrap(const LatticeBootstrapTask &task, const Workers &workers, Scratch scratch);

struct LatticeBootstrapSummary {
    double se[maximumParameters];
    double interval[2][maximumParameters];   // [bound][parameter]
    double covariance[maximumParameters * maximumParameters];  // of the finite fits; Inf or NaN on the row and
                                                               // column of a parameter whose se is
    int64_t failed, atInfinity;
    bool degenerate[maximumParameters];
};

// Parameter by parameter as CalvettaFit's summary of its two weights
// (replicate_summary.h); a parameter the estimate does not fit has NaN.
LatticeBootstrapSummary summariseLattice(const LatticeBootstrapFits &fits, const LatticeFit &estimate, double level);
