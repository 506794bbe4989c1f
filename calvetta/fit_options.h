// CalvettaFit's name/value options, read once at the gateway (option_reader.h).
#pragma once

#include "field_model.h"
#include "fit/field_fit.h"
#include "mex_api.h"

#include <cstdint>

struct FitOptions {
    FitSettings settings{1e-12, 100};  // Tolerance, MaxIterations
    int64_t replicates = 0;            // Bootstrap: 0 for none
    int64_t burnIn = 20;               // BurnIn: steps of the chain before each replicate is taken
    uint64_t seed = 0;                 // Seed of the replicates' draws
    double level = 0.95;               // Level of the percentile intervals
    LatticeModel model;                // Width, ColorCount, ColorTerms
    bool sandwich = false;             // Sandwich: se from the block sandwich
    bool display = false;              // Display: 'iter' prints the fit's steps and the bootstrap's progress
};

// The defaults, then the count inputs at pairs as name, value, name, value...
FitOptions readFitOptions(const mxArray *const *pairs, int count);
