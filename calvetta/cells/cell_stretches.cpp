// A stable partition by group: a count, then each item to the next place of
// its group. Reading the places back in the same order undoes it.
#include "cell_stretches.h"

#include "cell_table.h"
#include "grid_rounding.h"
#include "scoring/log_sum.h"
#include "prefetch.h"

#include <algorithm>

namespace {

// Small grids take stretches of a 32nd of their cells: the ring of four
// then takes under 2 bytes a cell, and with the probabilities' 8 bytes an
// item the table stays within the sort's 24 over cells up to 4 n
// (tableServes), but for a few dozen items. Stretches of 2^13 cells keep
// the table at 256 KB, within a core's cache; past 1024 of them, each a
// stream to write and read, wider ones keep the streams fewer (measured at
// 10^7 items: 2400 streams took 40% longer than 1200), up to a table of
// 1 MB.
const int cacheShift = 13, widestShift = 15;
const int64_t manyStreams = 1024;

int64_t groupOf(const StretchPlan &plan, int32_t cell) { return (cell - plan.origin) >> plan.shift; }

}  // namespace

StretchPlan planStretches(const CellRange &range)
{
    const int64_t origin = (range.lowest - tableMargin) & ~int64_t{3};
    const int64_t cells = range.highest + tableMargin - origin + 1;
    int shift = 2;
    while (shift < cacheShift && (int64_t{32} << shift) < cells)
        ++shift;
    while (shift < widestShift && (cells >> shift) > manyStreams)
        ++shift;
    return {origin, shift, ((cells - 1) >> shift) + 1};
}

namespace {

int64_t blockEnd(int64_t b, int64_t n) { return b + 1 < itemBlocks(n) ? (b + 1) * itemBlock : n; }

int threadsOver(const Workers &workers, int64_t n) { return threadsFor(workers, itemBlocks(n), n * 8); }

void countBlock(const StretchPlan &plan, int64_t n, const double *locations, int64_t b, int64_t *counts)
{
    std::fill(counts, counts + plan.count, 0);
    for (int64_t s = b * itemBlock; s < blockEnd(b, n); ++s) {
        const int32_t cell = addHalfTruncate(locations[s]);
        if (cell != INT32_MIN)
            ++counts[groupOf(plan, cell)];
    }
}

// Each block's counts, then, group by group and block by block, where each
// block's items of the group begin.
bool countGroups(const StretchPlan &plan, int64_t n, const double *locations, int64_t *start, int64_t *cursors,
                 const Workers &workers)
{
    const int64_t blocks = itemBlocks(n);
    if (!runTasks(workers, threadsOver(workers, n), blocks,
                  [&](int64_t b, int) { countBlock(plan, n, locations, b, cursors + b * plan.count); }))
        return false;
    int64_t place = 0;
    for (int64_t g = 0; g < plan.count; ++g) {
        start[g] = place;
        for (int64_t b = 0; b < blocks; ++b) {
            int64_t &c = cursors[b * plan.count + g];
            const int64_t items = c;
            c = place;
            place += items;
        }
    }
    start[plan.count] = place;
    return true;
}

void placeBlock(const StretchPlan &plan, int64_t n, const double *locations, const double *colors, int64_t b,
                int64_t *cursor, uint32_t *entries)
{
    for (int64_t s = b * itemBlock; s < blockEnd(b, n); ++s) {
        const int32_t cell = addHalfTruncate(locations[s]), color = addHalfTruncate(colors[s]);
        if (cell == INT32_MIN)
            continue;
        int64_t *c = &cursor[groupOf(plan, cell)];
        prefetchAhead(entries + *c, 128);
        const int slot = inRangeSlot(locations[s], cell);
        entries[(*c)++] = tableEntry(ringIndex(plan, cell), slot, isColor(color) ? color : 0);
    }
}

// put(s, P(s)) for each item of block b, in input order.
template <typename Put>
void ungroupBlock(const StretchPlan &plan, int64_t n, const double *locations, const double *colors, int64_t b,
                  int64_t *cursor, const double *grouped, const double *isolated, Put &&put)
{
    for (int64_t s = b * itemBlock; s < blockEnd(b, n); ++s) {
        const int32_t cell = addHalfTruncate(locations[s]);
        if (cell != INT32_MIN) {
            const double *place = grouped + cursor[groupOf(plan, cell)]++;
            prefetchAhead(place, 128);
            put(s, *place);
        } else {
            const int32_t color = addHalfTruncate(colors[s]);
            put(s, isolated[isColor(color) ? color : 0]);
        }
    }
}

}  // namespace

bool groupByStretch(const StretchPlan &plan, int64_t n, const double *locations, const double *colors,
                    int64_t *start, int64_t *cursors, uint32_t *entries, const Workers &workers)
{
    if (!countGroups(plan, n, locations, start, cursors, workers))
        return false;
    return runTasks(workers, threadsOver(workers, n), itemBlocks(n), [&](int64_t b, int) {
        placeBlock(plan, n, locations, colors, b, cursors + b * plan.count, entries);
    });
}

int64_t logRingSlots(int64_t n, const Workers &workers, size_t room)
{
    const int threads = threadsOver(workers, n);
    if (threads <= 1)
        return 0;
    const int64_t fit = static_cast<int64_t>(room / (static_cast<size_t>(itemBlock) * sizeof(double)));
    return std::min(std::max<int64_t>(threads + 2, fit), itemBlocks(n));
}

// Block b reads its items back from where block b - 1's row ended (block 0
// from start). On several threads each block takes the logarithms of the
// probabilities it puts back, through a memo of its own, into its slot of
// the ring, and this thread adds them in input order behind the blocks
// still running; a block waits for its slot while the one before it there
// is still to be added, so that no block of n logarithms is taken. On one
// thread logSum follows.
bool ungroupProbabilities(const StretchPlan &plan, int64_t n, const double *locations, const double *colors,
                          int64_t *start, int64_t *cursors, const double *grouped, const double *isolated,
                          double *probabilities, double *logs, int64_t slots, const Workers &workers,
                          double *logTotal)
{
    const auto ungroup = [&](int64_t b, auto &&put) {
        int64_t *cursor = b == 0 ? start : cursors + (b - 1) * plan.count;
        ungroupBlock(plan, n, locations, colors, b, cursor, grouped, isolated, put);
    };
    const int threads = threadsOver(workers, n);
    if (threads <= 1 || !logs) {
        const bool done = runTasks(workers, threads, itemBlocks(n), [&](int64_t b, int) {
            ungroup(b, [&](int64_t s, double p) { probabilities[s] = p; });
        });
        *logTotal = done ? logSum(probabilities, n) : 0.0;
        return done;
    }
    const auto slotOf = [&](int64_t b) { return logs + b % slots * itemBlock; };
    double total = 0.0;
    const bool done = runTasksInWindow(
        workers, threads, itemBlocks(n), slots,
        [&](int64_t b, int) {
            LogMemo memo;
            startLogMemo(&memo, blockEnd(b, n) - b * itemBlock);
            double *slot = slotOf(b);
            const int64_t first = b * itemBlock;
            ungroup(b, [&](int64_t s, double p) {
                probabilities[s] = p;
                slot[s - first] = memoLog(&memo, p);
            });
        },
        [&](int64_t b) { addInOrder(slotOf(b), 0, blockEnd(b, n) - b * itemBlock, &total); });
    *logTotal = done ? total : 0.0;
    return done;
}
