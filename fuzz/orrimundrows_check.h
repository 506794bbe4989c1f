// The checks of OrrimundRows against the whole call: Orrimund's own driver
// and P kernel, built into the harness, make what one call gives; slices of
// it, put together, must give its S and warnings bit for bit and its P
// within the two stated bounds, the same errors where the whole call ends
// with one, every row's P the same bits in any slice, and each slice's first
// row the one the ranking kernel numbers.
#pragma once

#include "fuzz_call.h"

#include <cstdint>
#include <vector>

// Rows first .. first + count - 1 (1-based, as uint64 scalars) of the call,
// with its own output count unless one is given.
standin::CallResult slice(const FuzzCall &call, uint64_t first, uint64_t count, int outputCount = -1);

// The bytes of rows [from, from + count) of a column-major array, its real
// or its imaginary part.
std::vector<uint8_t> rowBytes(const mxArray *a, int64_t from, int64_t count, bool imaginary = false);

// For a call of Orrimund's form (X, K, p) that passes its argument checks
// and its guard; cuts chooses the split.
void checkRowsAgainstWhole(const FuzzCall &call, uint64_t cuts);
