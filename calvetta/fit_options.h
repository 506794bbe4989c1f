// CalvettaFit's name/value options, read once at the gateway: the names
// case-insensitive, a repeated name's last value the one that counts, an
// unknown name or a bad value an error naming it.
#pragma once

#include "fit/field_fit.h"
#include "mex_api.h"

#include <cstdint>

struct FitOptions {
    FitSettings settings;  // Tolerance, MaxIterations
    int64_t replicates;    // Bootstrap: 0 for none
    int64_t burnIn;        // BurnIn: steps of the chain before each replicate is taken
    uint64_t seed;         // Seed of the replicates' draws
    double level;          // Level of the percentile intervals
};

// The defaults, then the count inputs at pairs as name, value, name, value...
FitOptions readFitOptions(const mxArray *const *pairs, int count);
