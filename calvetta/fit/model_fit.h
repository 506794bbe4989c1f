// The fit of a field under any model, as CalvettaFit runs it: the census,
// Newton's method, the block sandwich and the parametric bootstrap with the
// Monte Carlo statistics of each drawn field. At Calvetta's grid and model
// it runs Calvetta's own paths (field_fit.h, field_bootstrap.h), bit for
// bit; elsewhere the lattice's. Either way the results come in the
// lattice's form, k parameters.
#pragma once

#include "block_sandwich.h"
#include "field_checks.h"
#include "field_fit.h"
#include "lattice_bootstrap.h"
#include "lattice_fit.h"
#include "replicate_summary.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

struct ModelFitTask {
    LatticeModel model;
    int64_t n;
    const double *locations;  // n of each, read as Calvetta reads them
    const double *colors;
    double start[maximumParameters];  // k, finite
    FitSettings settings;
    bool sandwich;                    // the block sandwich of a converged fit
    int64_t replicates;               // of the bootstrap of a converged fit: 0 for none
    uint64_t steps;                   // of the chain before each replicate is taken
    uint64_t seed;
    double level;                     // of the bootstrap's percentile intervals
    FitProgress progress = {};
    BootstrapProgress bootstrapProgress = {};
    Workers census = {}, sweeps = {};  // the threads for counting and for sampling
};

struct ModelSandwich {
    bool ran;              // asked, and the fit converged
    BlockMeat meat;
    double covariance[maximumParameters * maximumParameters];  // over the fitted; NaN elsewhere or where it failed
    bool positive;         // sandwichCovariance's answer
};

struct ModelBootstrap {
    bool ran;              // asked, and the fit converged fitting some parameter
    LatticeBootstrapFits fits;
    LatticeBootstrapSummary summary;
    FieldPValues pValues;
};

struct ModelFit {
    LatticeFit fit;
    int64_t patterns;
    ModelSandwich sandwich;
    ModelBootstrap bootstrap;
    bool interrupted;      // the workers' interrupt stopped it; the rest is unfinished
};

// With n = 0 reads nothing: the fit of no items.
ModelFit fitModel(const ModelFitTask &task, Scratch scratch);
