// The checks of OrrimundRows against the whole call: Orrimund's own driver
// and P kernel, built into the harness, make what one call gives; slices of
// it, put together, must give its S and warnings bit for bit and its P
// within the two stated bounds, the same errors where the whole call ends
// with one, every row's P the same bits in any slice, and each slice's first
// row the one the ranking kernel numbers.
#pragma once

#include "fuzz_call.h"

#include <cstdint>

// For a call of Orrimund's form (X, K, p) that passes its argument checks
// and its guard; cuts chooses the split.
void checkRowsAgainstWhole(const FuzzCall &call, uint64_t cuts);

// For such a call that Orrimund's guard refuses: short slices at the first
// rows, the last that a slice can name (below 2^64 where C(N, K) is more)
// and rows that cuts chooses, each row the one an exact walk (GMP) gives.
void checkFarRows(const FuzzCall &call, uint64_t cuts);
