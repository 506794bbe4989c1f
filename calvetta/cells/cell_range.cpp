#include "cell_range.h"

#include "grid_rounding.h"

#include <algorithm>
#include <vector>

namespace {

struct Extremes {
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
    bool atMinimum = false;
};

// In locals, stored once: the blocks' extremes share cache lines.
void takeIn(int64_t from, int64_t to, const double *locations, Extremes *e)
{
    int32_t lowest = e->lowest, highest = e->highest;
    bool atMinimum = e->atMinimum;
    for (int64_t s = from; s < to; ++s) {
        const int32_t cell = addHalfTruncate(locations[s]);
        if (cell == INT32_MIN) {
            atMinimum = true;
        } else {
            lowest = std::min(lowest, cell);
            highest = std::max(highest, cell);
        }
    }
    *e = {lowest, highest, atMinimum};
}

CellRange rangeOf(const Extremes &e)
{
    if (e.lowest > e.highest)
        return {1, 0, e.atMinimum};
    return {e.lowest, e.highest, e.atMinimum};
}

const int64_t rangeBlock = int64_t{1} << 18;

}  // namespace

CellRange findCellRange(int64_t n, const double *locations)
{
    Extremes e;
    takeIn(0, n, locations, &e);
    return rangeOf(e);
}

// Lowest, highest and any: the blocks' order does not matter. No block is
// left out on an interrupt (a few milliseconds): what follows is sized by
// the range.
CellRange findCellRange(int64_t n, const double *locations, const Workers &workers)
{
    const int64_t blocks = (n + rangeBlock - 1) / rangeBlock;
    const int threads = threadsFor(workers, blocks, n * 8);
    if (threads <= 1)
        return findCellRange(n, locations);
    std::vector<Extremes> each(static_cast<size_t>(blocks));
    runTasks(Workers{workers.threads, nullptr}, threads, blocks, [&](int64_t b, int) {
        takeIn(b * rangeBlock, std::min(n, (b + 1) * rangeBlock), locations, &each[static_cast<size_t>(b)]);
    });
    Extremes all;
    for (const Extremes &e : each) {
        all.lowest = std::min(all.lowest, e.lowest);
        all.highest = std::max(all.highest, e.highest);
        all.atMinimum = all.atMinimum || e.atMinimum;
    }
    return rangeOf(all);
}
