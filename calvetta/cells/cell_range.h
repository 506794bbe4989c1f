// Where the items' cells lie: this decides how their neighbours are found.
#pragma once

#include "field_model.h"
#include "worker_threads.h"

#include <cstdint>

struct CellRange {
    int64_t lowest, highest;  // over the cells other than INT32_MIN; lowest > highest if none
    bool anyAtMinimum;        // some item is on cell INT32_MIN (NaN, infinite, out of range)
};

CellRange findCellRange(int64_t n, const double *locations);

// The same range, found in blocks of items on the workers' threads.
CellRange findCellRange(int64_t n, const double *locations, const Workers &workers);

// Items on cell INT32_MIN are neighbours of nothing when no other item is
// within 4 cells of it: a table over the other cells then serves them all.
inline bool minimumApart(const CellRange &r) { return !r.anyAtMinimum || r.lowest > INT32_MIN + gridWidth; }
