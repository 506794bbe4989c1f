// Units named by number (1 to d, any numeric class or logical), read as
// 0-based indices for the kernels.
#pragma once

#include "mex_api.h"

#include <cstdint>

// A vector of units, as 0-based indices in scratch (how many into count);
// give back with releaseScratch.
int64_t *readUnitList(const mxArray *a, int64_t d, int64_t &count);
// Any numeric array's elements as 0-based units; false where one is not a
// whole number in 1..d.
bool unitsOf(const mxArray *a, int64_t d, int64_t *units);

// The samples of OrrimundEstimate: an m x K matrix of units, each row a
// sample of distinct units with p > 0 holding every unit with p = 1, as
// 0-based units in scratch, column-major as given.
struct SampleInput {
    int64_t *units = nullptr;
    int64_t samples = 0, size = 0;
};
SampleInput readSamples(const mxArray *a, const double *p, int64_t d, int64_t k);

// y: d rows (a value for every unit), or K rows for one sample (a value
// for each of its units, in their order); a column for each variable; read
// into doubles in scratch.
struct ValueInput {
    double *y = nullptr;
    int64_t rows = 0, variables = 0;
};
ValueInput readValues(const mxArray *a, int64_t d, const SampleInput &samples);
