// C(N, K), the row count of S: for the driver's guard and for the walk of
// the probabilities over X's positions. Plain C++: kernels may include it.
#pragma once

#include <cstdint>

struct SubsetCount {
    int64_t rows;     // exact C(N, K); meaningful only where the guard lets the call on
    double estimate;  // the same count in double precision; decides the guard
};

// For 2 <= K < N. The integer count never traps, even where it would wrap.
SubsetCount countSubsets(int64_t n, int64_t k);
