// Which way the neighbours are counted: by a table over the range of cells
// where it serves the grid and takes no more scratch than the sort, else
// by the sort, as Calvetta chooses.
#include "count_patterns.h"

#include "cells/cell_index.h"
#include "count_ways.h"
#include "scoring/score_tabled.h"

namespace {

template <typename Code>
size_t sortedCountBytes(int64_t n)
{
    const size_t item = n > static_cast<int64_t>(UINT32_MAX) ? sizeof(IndexedItem<uint64_t>) : sizeof(IndexedItem<uint32_t>);
    return 2 * static_cast<size_t>(n) * item;
}

}  // namespace

template <typename Code>
bool countPatterns(int64_t n, const double *locations, const double *colors, Scratch scratch, Code *codes,
                   std::vector<NeighborCounts> *patterns, const Workers &workers)
{
    patterns->clear();
    PatternBook book(patterns);
    const CellRange range = findCellRange(n, locations, workers);
    if (tableServes(n, range) && tabledCountBytes<Code>(n, range) <= sortedCountBytes<Code>(n))
        return countTabled(n, locations, colors, range, scratch, codes, &book, workers);
    return countSorted(n, locations, colors, scratch, codes, &book, workers);
}

template bool countPatterns(int64_t, const double *, const double *, Scratch, uint32_t *, std::vector<NeighborCounts> *,
                            const Workers &);
template bool countPatterns(int64_t, const double *, const double *, Scratch, uint64_t *, std::vector<NeighborCounts> *,
                            const Workers &);
