// Which way the neighbours are counted: directly for a handful of items,
// else by a table over the range of cells where it serves the grid and
// takes no more scratch than sorting the items would, else by the sort.
#include "color_likelihood.h"

#include "cells/cell_range.h"
#include "score_direct.h"
#include "score_sorted.h"
#include "score_tabled.h"

#include <cmath>

namespace {

// Up to here the direct pass beats building the index (the benchmark
// measures both: about even at 16 items).
const int64_t directLimit = 16;

bool wide(int64_t n) { return n > static_cast<int64_t>(UINT32_MAX); }

size_t sortedBytes(int64_t n) { return wide(n) ? sortedScratchBytes<uint64_t>(n) : sortedScratchBytes<uint32_t>(n); }

}  // namespace

double scoreItemsIndexed(const ScoringTask &task, Scratch scratch)
{
    const CellRange range = findCellRange(task.n, task.locations, task.workers);
    if (tableServes(task.n, range) && tabledScratchBytes(task.n, range) <= sortedBytes(task.n))
        return scoreItemsTabled(task, range, scratch);
    if (wide(task.n))
        return scoreItemsSorted<uint64_t>(task, scratch);
    return scoreItemsSorted<uint32_t>(task, scratch);
}

double colorLikelihood(const ScoringTask &task, Scratch scratch)
{
    if (task.n <= directLimit)
        return std::exp(scoreItemsDirect(task));
    return std::exp(scoreItemsIndexed(task, scratch));
}
