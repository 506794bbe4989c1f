// first and count of OrrimundRows: whole numbers in a double (exact to
// 2^53) or an integer class (to 2^64 - 1), and the slice they make.
#pragma once

#include "mex_api.h"

#include <cstdint>

struct Slice {
    uint64_t first;  // 1-based
    uint64_t count;
};

// Ends the call unless both are real scalars of those classes, first a whole
// number from 1 and count from 0, count within what its class holds
// exactly, and the slice's row numbers within what first's class holds.
Slice readSlice(const mxArray *first, const mxArray *count);

// Ends the call where the slice reaches past the last of rows.
void requireWithin(const Slice &s, uint64_t rows);
