// The items ordered by cell and, within a cell, by row slot: every neighbour
// cell of an item is then one run, and items of one row within it are one
// run too.
#pragma once

#include "worker_threads.h"

#include <algorithm>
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

// The first item of `cell` or of a higher one, in an index of n items.
template <typename Item>
int64_t firstOfCell(const Item *index, int64_t n, int64_t cell)
{
    return std::lower_bound(index, index + n, cell, [](const Item &x, int64_t c) { return x.cell < c; }) - index;
}

// Large walks over the index go in parts, a task each: part c starts at
// the first cell that begins at or after c * indexPart items, so no cell
// is split and the parts depend on the items alone. A part's cursors may
// start at the first item of the cell 4 below its own first.
constexpr int64_t indexPart = int64_t{1} << 18;

inline int64_t indexParts(int64_t n) { return (n + indexPart - 1) / indexPart; }

template <typename Item>
int64_t partStart(const Item *index, int64_t n, int64_t c)
{
    const int64_t at = c * indexPart;
    if (at == 0 || at >= n)
        return std::min(at, n);
    return firstOfCell(index, n, int64_t{index[at - 1].cell} + 1);
}
