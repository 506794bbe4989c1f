// N for OrrimundCount and OrrimundRank, and the class their results take
// from it: a double holds every whole number to 2^53 exactly, a uint64 to
// 2^64 - 1.
#pragma once

#include "edge.h"

#include <cstdint>

struct CountClass {
    uint64_t n;      // N, a whole number
    mxClassID cls;   // double or uint64
    uint64_t limit;  // the largest count the class holds exactly
};

// Both functions take (N, second) and give one output.
extern const CallShape countCall;

// Ends the call unless N is a real double or uint64 scalar, whole and not negative.
CountClass readItemCount(const mxArray *n);

// C(N, K) for 1 <= K <= N, else 0; ends the call where N's class cannot hold it.
uint64_t countWithin(const CountClass &c, int64_t k);

// A rows-by-1 column of N's class.
mxArray *countColumn(const CountClass &c, int64_t rows);

// Entry i of such a column.
void putCount(mxArray *column, const CountClass &c, int64_t i, uint64_t value);
