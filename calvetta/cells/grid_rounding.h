// How location and color values become integers, and a location's row.
#pragma once

#include "field_model.h"

#include <cmath>
#include <cstdint>

// x + 0.5 truncated toward zero; NaN, infinities and values beyond the
// signed 32-bit range give INT32_MIN. -1 gives 0, not -1. Just above
// -2^31 - 1 the truncation is INT32_MIN itself, so the bounds are open and
// the conversion truncates: no separate trunc, which x86-64 lacks.
inline int32_t addHalfTruncate(double x)
{
    const double t = x + 0.5;
    if (t > -2147483649.0 && t < 2147483648.0)
        return static_cast<int32_t>(t);
    return INT32_MIN;
}

// The row test uses the raw value, not the rounded cell: 4.4 is cell 4 but
// lies in row 2. A NaN row equals nothing; -0.0 equals 0.0.
inline double gridRow(double location) { return std::ceil(location / static_cast<double>(gridWidth)); }

// The rows a cell can hold, counted from floor(cell / 4). x + 0.5 truncated
// toward zero gives cell k >= 1 the values [k - 0.5, k + 0.5), cell 0
// (-1.5, 0.5) and cell k <= -1 (k - 1.5, k - 0.5]; rows change after each
// multiple of 4, so cells 4m (m >= 0) and 4m + 1 (m < 0) hold two rows, m
// and m + 1, and every other cell one of those. Cell INT32_MIN also takes
// NaN and values beyond the range, of any row: those have noRow, which is
// no row of any cell and so matches nothing.
const int noRow = 2;

inline int64_t cellBase(int64_t cell) { return cell >= 0 ? cell / gridWidth : -((gridWidth - 1 - cell) / gridWidth); }

inline int gridSlot(double location, int64_t cell)
{
    const double offset = gridRow(location) - static_cast<double>(cellBase(cell));
    return offset == 0.0 ? 0 : offset == 1.0 ? 1 : noRow;
}

// gridSlot for a cell other than INT32_MIN, which holds rows base and
// base + 1 only: ceil(y) > base exactly when y > base. location / 4.0 is
// rounded as in gridRow, which matters for subnormal locations on cell 0.
inline int inRangeSlot(double location, int64_t cell)
{
    return location / static_cast<double>(gridWidth) > static_cast<double>(cellBase(cell)) ? 1 : 0;
}

// The slot an item of cell + 1 (cell - 1) must be in to share the row of an
// item of cell in slot: cell + 1 starts a new base where it is a multiple of
// 4. A result outside 0..1 is no slot; noRow, on INT32_MIN only, a multiple
// of 4, stays outside.
// The remainder is taken by a mask, which needs a width of a power of two.
static_assert((gridWidth & (gridWidth - 1)) == 0, "the slots take a cell's remainder by a mask");
inline int rightSlot(int64_t cell, int slot) { return slot - ((cell & (gridWidth - 1)) == gridWidth - 1); }
inline int leftSlot(int64_t cell, int slot) { return slot + ((cell & (gridWidth - 1)) == 0); }


