// The subset driver: argument checks, rounding of K, the trivial cases, the
// output-size guard, and the enumeration into output slot 0.
#pragma once

#include "mex_api.h"

#include <cstdint>

struct SubsetCount {
    int64_t rows;     // exact C(N, K); meaningful only where the guard lets the call on
    double estimate;  // the same count in double precision; decides the guard
};

// For 2 <= K < N. The integer count never traps, even where it would wrap.
SubsetCount countSubsets(int64_t n, int64_t k);

// Warns above 5e8 bytes of estimated column size, ends the call from 1e9.
void guardOutputSize(double estimate, size_t width);

// floor(K + 0.5) as a signed 32-bit integer; NaN, infinities and values
// beyond the 32-bit range give INT32_MIN.
int32_t roundSubsetSize(double k);

// Gateway-shaped: inputs 0 and 1 are X and K.
void chooseSubsets(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[]);
