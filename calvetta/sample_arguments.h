// CalvettaSample's own inputs beyond the field's: sweeps and seed, both
// whole numbers read from a real numeric scalar, and the weights, which the
// sampler needs finite.
#pragma once

#include "mex_api.h"

#include <cstdint>

// Ends the call with Korvel:Tessaly:BadSweeps unless sweeps is a whole number, 0 or more.
uint64_t readSweeps(const mxArray *sweeps);

// Ends the call with Korvel:Tessaly:BadSeed unless seed is a whole number,
// 0 or more, and at most 2^53 in a double or single.
uint64_t readSeed(const mxArray *seed);

// Ends the call with Korvel:Tessaly:BadInput unless params' first two
// elements are finite; params is checked already (checkFieldInputs).
void requireFiniteWeights(const mxArray *params);
