/*
 * Scans the locations once for the lowest and highest rounded cell, with INT32_MIN flagged apart
 * so that it cannot stretch the range.
 */
#include "cell_range.h"

#include "grid_rounding.h"

#include <algorithm>

CellRange findCellRange(int64_t n, const double *locations)
{
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
    bool atMinimum = false;
    for (int64_t s = 0; s < n; ++s) {
        const int32_t cell = addHalfTruncate(locations[s]);
        if (cell == INT32_MIN) {
            atMinimum = true;
        } else {
            lowest = std::min(lowest, cell);
            highest = std::max(highest, cell);
        }
    }
    // Still crossed if n is 0 or every cell was INT32_MIN.
    if (lowest > highest)
        return {1, 0, atMinimum};
    return {lowest, highest, atMinimum};
}
