// Through a table indexed by cell (cell_table.h), for a range it serves.
// Linear whatever the order of the items, with tabledScratchBytes of
// scratch: 8 bytes an item for the probabilities in grouped order, 3.5 of
// room for crowded cells, the ring (at most 1 MB) and per stretch 8 bytes and
// 8 for each block of items (cell_stretches.h). On threads, later, each
// thread's ring and room, within the sort's bytes, and then a few blocks of
// logarithms, in the room for crowded cells where they fit. On an interrupt
// the work stops unfinished, returning 0.
#pragma once

#include "cells/cell_range.h"
#include "scoring_task.h"
#include "scratch.h"

#include <cstddef>
#include <cstdint>

// Whether the table serves n items over range: any items on INT32_MIN are
// apart, and the range is under 4 n cells, so that clearing the table costs
// no more than 32 bytes an item.
inline bool tableServes(int64_t n, const CellRange &range)
{
    return minimumApart(range) && range.highest - range.lowest < 4 * n;
}

double scoreItemsTabled(const ScoringTask &task, const CellRange &range, Scratch scratch);
size_t tabledScratchBytes(int64_t n, const CellRange &range);
