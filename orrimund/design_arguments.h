// The arguments (p, K) of the design functions, checked in the order their
// help tables list and read once into doubles for the kernels.
#pragma once

#include "mex_api.h"

#include <cstdint>

// How one function names its vector: "p", "pik" or "x", the identifier of
// its errors, and its size: "K" or "n".
struct DesignNames {
    const char *vector;
    const char *id;
    int outputs;  // the most outputs allowed
    const char *size = "K";
};

struct DesignInput {
    double *values;  // scratch; give back with releaseScratch
    int64_t d;
    int64_t k;
};

DesignInput readDesign(int outputCount, int inputCount, const mxArray *inputs[], const DesignNames &names);
// The same but the checks of the values: the call's shape, the vector's
// class and shape, the size, then the values read into doubles.
DesignInput readVectorAndSize(int outputCount, int inputCount, const mxArray *inputs[], const DesignNames &names);

// A d x 1 double column.
mxArray *designColumn(int64_t d);
