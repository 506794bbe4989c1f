// The items ordered by cell and, within a cell, by row slot: every neighbour
// cell of an item is then one run, and items of one row within it are one
// run too.
#pragma once

#include "worker_threads.h"

#include <cstdint>

// Index is the width of an item's position: 32 bits below 2^32 items.
template <typename Index>
struct IndexedItem {
    Index item;     // position in the inputs
    int32_t cell;   // rounded location
    uint8_t color;  // rounded color if 1..7, else 0
    uint8_t slot;   // gridSlot of the raw location
};

// Fills index with the n items in that order, using spare (n entries) as
// the sort's second buffer; returns whichever of the two holds the result.
// Large calls sort on the workers' threads, to the same order; null once
// the workers report an interrupt, the work unfinished.
template <typename Index>
IndexedItem<Index> *buildCellIndex(int64_t n, const double *locations, const double *colors,
                                   IndexedItem<Index> *index, IndexedItem<Index> *spare, const Workers &workers = {});
