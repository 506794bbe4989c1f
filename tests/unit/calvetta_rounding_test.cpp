// The rounding of locations and colors against the plain model, and the row
// slots against the rows themselves: a cell other than INT32_MIN holds only
// two rows, and the slot rules match two horizontal neighbours exactly when
// their raw rows are equal. Locations sweep both sides of every half and
// every row's end, the ends of the 32-bit cells, zero and the subnormals.
#include "calvetta_model.h"
#include "cells/grid_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

void addAround(std::vector<double> *values, double x)
{
    values->push_back(std::nextafter(std::nextafter(x, -inf), -inf));
    values->push_back(std::nextafter(x, -inf));
    values->push_back(x);
    values->push_back(std::nextafter(x, inf));
}

std::vector<double> sweep()
{
    std::vector<double> values = {nan, inf, -inf, 3e9, -3e9, 1e300, -1e300, 0.0, -0.0, 5e-324, -5e-324,
                                  1.5e-323, 2.2250738585072014e-308};
    std::vector<double> cells;
    for (int k = -12; k <= 12; ++k) {
        cells.push_back(k);
        cells.push_back(-2147483648.0 + 6 + k);
        cells.push_back(2147483647.0 - 6 + k);
    }
    for (double k : cells)
        for (double d : {-1.5, -1.0, -0.75, -0.5, -0.25, 0.0, 0.25, 0.5, 0.75, 1.0})
            addAround(&values, k + d);
    return values;
}

TEST(CalvettaRounding, AsTheModelRounds)
{
    for (double x : sweep())
        EXPECT_EQ(addHalfTruncate(x), calvetta_model::rounded(x)) << x;
}

TEST(CalvettaRounding, CellsInRangeHoldTwoRows)
{
    for (double x : sweep()) {
        const int32_t cell = addHalfTruncate(x);
        if (cell == INT32_MIN)
            continue;
        const int slot = gridSlot(x, cell);
        ASSERT_TRUE(slot == 0 || slot == 1) << x;
        EXPECT_EQ(gridRow(x), static_cast<double>(cellBase(cell) + slot)) << x;
        EXPECT_EQ(inRangeSlot(x, cell), slot) << x;
    }
}

// Cells in 64 bits, as the definition compares them: INT32_MAX has no right
// neighbour and INT32_MIN no left one.
TEST(CalvettaRounding, SlotsMatchExactlyTheEqualRows)
{
    const std::vector<double> values = sweep();
    int matches = 0;
    for (double x : values)
        for (double y : values) {
            const int64_t cx = addHalfTruncate(x), cy = addHalfTruncate(y);
            const int sx = gridSlot(x, cx), sy = gridSlot(y, cy);
            const bool sameRow = gridRow(x) == gridRow(y);
            if (cy == cx + 1) {
                EXPECT_EQ(sy != noRow && rightSlot(cx, sx) == sy, sameRow) << x << " " << y;
            }
            if (cy == cx - 1) {
                EXPECT_EQ(sy != noRow && leftSlot(cx, sx) == sy, sameRow) << x << " " << y;
            }
            matches += (cy == cx + 1 || cy == cx - 1) && sameRow;
        }
    EXPECT_GT(matches, 1000);
}

}  // namespace
