// The items grouped by stretches of 2^shift cells, each group in input
// order, and their probabilities brought back to input order. Both passes
// write (or read) one sequential stream per group, a few hundred, so they
// stay in the caches however the items are ordered; a table over the cells
// of four neighbouring stretches then fits there too (cell_table.h).
#pragma once

#include "cell_range.h"
#include "worker_threads.h"

#include <cstdint>

struct StretchPlan {
    int64_t origin;  // a multiple of 4, tableMargin or more below the lowest cell
    int shift;       // 2^shift cells a stretch, at least tableMargin
    int64_t count;   // stretches from origin to the highest cell + tableMargin
};

StretchPlan planStretches(const CellRange &range);

// The table holds the cells of four stretches, one after another.
inline int64_t ringCells(const StretchPlan &plan) { return int64_t{4} << plan.shift; }

// Where a cell lies in the ring; its remainder by 4 stays the cell's.
inline uint32_t ringIndex(const StretchPlan &plan, int64_t cell)
{
    return static_cast<uint32_t>((cell - plan.origin) & (ringCells(plan) - 1));
}

// The items are taken in blocks of itemBlock, one task each: each block has
// a row of count cursors of its own, so that the groups come out as one
// pass in input order would make them, on any number of threads.
constexpr int64_t itemBlock = int64_t{1} << 18;
inline int64_t itemBlocks(int64_t n) { return (n + itemBlock - 1) / itemBlock; }

// start (count + 1 entries) becomes where each stretch's group begins in
// entries, and entries the items by group; items on cell INT32_MIN are left
// out. cursors (itemBlocks(n) rows of count) is scratch that
// ungroupProbabilities reads back: block b's row ends where block b + 1's
// items of each group begin. False, with the work unfinished, once the
// workers report an interrupt.
bool groupByStretch(const StretchPlan &plan, int64_t n, const double *locations, const double *colors,
                    int64_t *start, int64_t *cursors, uint32_t *entries, const Workers &workers);

// The blocks of logarithms ungroupProbabilities holds at once on threads,
// itemBlock entries each: as many as room bytes hold, and at least two more
// than the threads, so that the blocks seldom wait for a slot; 0 where it
// stays on one thread.
int64_t logRingSlots(int64_t n, const Workers &workers, size_t room);

// probabilities[s] from grouped, the grouped items' probabilities in the
// order of entries, or for an item on INT32_MIN from isolated[its color, 0
// if not 1..7]; start and cursors as groupByStretch left them (both used
// up). *logTotal becomes the sum of their logarithms in input order
// (logSum); logs (slots blocks, from logRingSlots, or null: one thread)
// holds the logarithms of the blocks not yet added. False on an interrupt,
// as groupByStretch.
bool ungroupProbabilities(const StretchPlan &plan, int64_t n, const double *locations, const double *colors,
                          int64_t *start, int64_t *cursors, const double *grouped, const double *isolated,
                          double *probabilities, double *logs, int64_t slots, const Workers &workers,
                          double *logTotal);
