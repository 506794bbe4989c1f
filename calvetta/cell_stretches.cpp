// A stable partition by group: a count, then each item to the next place of
// its group. Reading the places back in the same order undoes it.
#include "cell_stretches.h"

#include "cell_table.h"
#include "grid_rounding.h"
#include "log_memo.h"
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

// start[g] becomes where group g begins, and cursor[g] too.
void countGroups(const StretchPlan &plan, int64_t n, const double *locations, int64_t *start, int64_t *cursor)
{
    std::fill(cursor, cursor + plan.count, 0);
    for (int64_t s = 0; s < n; ++s) {
        const int32_t cell = addHalfTruncate(locations[s]);
        if (cell != INT32_MIN)
            ++cursor[groupOf(plan, cell)];
    }
    start[0] = 0;
    for (int64_t g = 0; g < plan.count; ++g) {
        start[g + 1] = start[g] + cursor[g];
        cursor[g] = start[g];
    }
}

}  // namespace

void groupByStretch(const StretchPlan &plan, int64_t n, const double *locations, const double *colors,
                    int64_t *start, int64_t *cursor, uint32_t *entries)
{
    countGroups(plan, n, locations, start, cursor);
    for (int64_t s = 0; s < n; ++s) {
        const int32_t cell = addHalfTruncate(locations[s]), color = addHalfTruncate(colors[s]);
        if (cell == INT32_MIN)
            continue;
        int64_t *c = &cursor[groupOf(plan, cell)];
        prefetchAhead(entries + *c, 128);
        const int slot = inRangeSlot(locations[s], cell);
        entries[(*c)++] = tableEntry(ringIndex(plan, cell), slot, isColor(color) ? color : 0);
    }
}

double ungroupProbabilities(const StretchPlan &plan, int64_t n, const double *locations, const double *colors,
                            const int64_t *start, int64_t *cursor, const double *grouped, const double *isolated,
                            double *probabilities)
{
    std::copy(start, start + plan.count, cursor);
    LogMemo memo;
    startLogMemo(&memo, n);
    double logTotal = 0.0;
    for (int64_t s = 0; s < n; ++s) {
        const int32_t cell = addHalfTruncate(locations[s]);
        if (cell != INT32_MIN) {
            const double *place = grouped + cursor[groupOf(plan, cell)]++;
            prefetchAhead(place, 128);
            probabilities[s] = *place;
        } else {
            const int32_t color = addHalfTruncate(colors[s]);
            probabilities[s] = isolated[isColor(color) ? color : 0];
        }
        logTotal += memoLog(&memo, probabilities[s]);
    }
    return logTotal;
}
