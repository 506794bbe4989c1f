// Every K-subset of N source elements where N - K is 1 or 2 (few rows, many
// columns): each column is written as runs of one element, in the order and
// layout of the column-block enumerators.
#pragma once

#include "worker_threads.h"

#include <cstddef>
#include <cstdint>

// The largest N - K the wide enumerator serves.
constexpr int64_t maximumWideGap = 2;

// Below this the column blocks' output mostly stays in the last-level cache,
// and at N - K = 2 their cached writes beat runs that stream to memory.
constexpr int64_t wideGapTwoBytes = 32 << 20;

// Where the wide enumerator is the faster: N - K = 1 always (the column
// blocks there are single rows), N - K = 2 from wideGapTwoBytes of output.
bool wideEnumeratorServes(int64_t n, int64_t rows, int64_t k, size_t width);

// Requires 2 <= K < N, N - K <= maximumWideGap and rows == C(N, K). Large
// outputs are written in blocks of columns, one task each.
template <typename Unit>
void enumerateWide(const Unit *source, int64_t n, Unit *destination, int64_t rows, int64_t k,
                   const Workers &workers = {});
