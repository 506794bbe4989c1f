// Row numbers of S and the K positions each row stands for, without
// enumerating: row r (0-based) of the K-subsets of positions 0..N-1 in
// lexicographic order. Plain C++: no host, no scratch.
//
// Every count here is the number of rows that share some leading positions,
// so none exceeds C(N, K); wherever C(N, K) fits in 64 bits, so does every
// step. Unranking also serves the rows below 2^64 of a larger C(N, K): it
// never forms a count past the row it seeks.
#pragma once

#include <cstdint>

// C(n, k) into count, or false where it exceeds limit (count then
// unspecified). C(n, k) = 0 for k > n. Never wraps: each step is exact
// c * (n - i + 1) / i with the division done first, by way of the gcd.
bool binomialWithin(uint64_t n, uint64_t k, uint64_t limit, uint64_t *count);

// The positions (0-based, increasing) of row `row`, for 1 <= k <= n and
// row < C(n, k), C(n, k) of any size; false for a row past the last
// (positions then some row's). O(k * k * log n) by bisection, so within
// O(n * k): past 2^64 the slots before the first whose own rows are within
// the row take their first candidate at once, and after it every count fits.
bool positionsOfRow(uint64_t n, uint64_t k, uint64_t row, uint64_t *positions);

// The row of k increasing positions in 0..n-1, for C(n, k) <= 2^64 - 1. O(k * k).
uint64_t rowOfPositions(uint64_t n, uint64_t k, const uint64_t *positions);

// The positions of the next row; false, positions unchanged, after the last.
bool advancePositions(uint64_t n, uint64_t k, uint64_t *positions);
