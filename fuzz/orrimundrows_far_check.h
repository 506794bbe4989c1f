// The check of OrrimundRows where the whole call is too large to make: rows
// that only slices reach, past 2^64 among them, against exact rows (GMP).
#pragma once

#include "fuzz_call.h"

#include <cstdint>

// For a call of Orrimund's form (X, K, p) that passes its argument checks
// and that Orrimund's guard refuses: short slices at the first rows, the
// last that a slice can name (below 2^64 where C(N, K) is more) and a row
// that cuts chooses, each row the one an exact walk gives.
void checkFarRows(const FuzzCall &call, uint64_t cuts);
