// A stable partition by stretch: a count, then each item to the next place
// of its stretch. Reading the places back in the same order undoes it.
#include "cell_stretches.h"

#include "cell_table.h"
#include "grid_rounding.h"
#include "prefetch.h"

#include <algorithm>
#include <cmath>

namespace {

// Stretches of 2^13 cells keep the table at 256 KB, within a core's cache,
// and the streams few; smaller grids take a sixteenth of their cells.
const int widestShift = 13;

int64_t stretchOf(const StretchPlan &plan, int32_t cell) { return (cell - plan.origin) >> plan.shift; }

}  // namespace

StretchPlan planStretches(const CellRange &range)
{
    const int64_t origin = (range.lowest - tableMargin) & ~int64_t{3};
    const int64_t cells = range.highest + tableMargin - origin + 1;
    int shift = 2;
    while (shift < widestShift && (int64_t{16} << shift) < cells)
        ++shift;
    return {origin, shift, ((cells - 1) >> shift) + 1};
}

void groupByStretch(const StretchPlan &plan, int64_t n, const double *locations, const double *colors,
                    int64_t *start, int64_t *cursor, uint32_t *entries)
{
    std::fill(cursor, cursor + plan.count, 0);
    for (int64_t s = 0; s < n; ++s) {
        const int32_t cell = addHalfTruncate(locations[s]);
        if (cell != INT32_MIN)
            ++cursor[stretchOf(plan, cell)];
    }
    start[0] = 0;
    for (int64_t b = 0; b < plan.count; ++b) {
        start[b + 1] = start[b] + cursor[b];
        cursor[b] = start[b];
    }
    for (int64_t s = 0; s < n; ++s) {
        const int32_t cell = addHalfTruncate(locations[s]), color = addHalfTruncate(colors[s]);
        if (cell != INT32_MIN) {
            int64_t *c = &cursor[stretchOf(plan, cell)];
            prefetchLine(entries + *c + 32);
            entries[(*c)++] = tableEntry(ringIndex(plan, cell), inRangeSlot(locations[s], cell), isColor(color) ? color : 0);
        }
    }
}

double ungroupProbabilities(const StretchPlan &plan, int64_t n, const double *locations, const double *colors,
                            const int64_t *start, int64_t *cursor, const double *grouped, const double *isolated,
                            double *probabilities)
{
    std::copy(start, start + plan.count, cursor);
    double logTotal = 0.0;
    for (int64_t s = 0; s < n; ++s) {
        const int32_t cell = addHalfTruncate(locations[s]);
        if (cell != INT32_MIN) {
            int64_t *c = &cursor[stretchOf(plan, cell)];
            prefetchLine(grouped + *c + 16);
            probabilities[s] = grouped[(*c)++];
        } else {
            const int32_t color = addHalfTruncate(colors[s]);
            probabilities[s] = isolated[isColor(color) ? color : 0];
        }
        logTotal += std::log(probabilities[s]);
    }
    return logTotal;
}
