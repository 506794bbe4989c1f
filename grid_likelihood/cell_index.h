// The items ordered by cell and, within a cell, by row, NaN rows last: every
// neighbour cell of an item is then one run, and items of one row within it
// are one run too.
#pragma once

#include <cstdint>

struct IndexedItem {
    double row;      // gridRow of the raw location
    int64_t item;    // position in the inputs
    int32_t cell;    // rounded location
    int32_t color;  // rounded color
};

// Fills index with the n items in that order, using spare (n entries) as
// the sort's second buffer; returns whichever of the two holds the result.
IndexedItem *buildCellIndex(int64_t n, const double *locations, const double *colors, IndexedItem *index,
                            IndexedItem *spare);
