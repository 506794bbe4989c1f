// How location and color values become integers, and a location's row.
#pragma once

#include <cmath>
#include <cstdint>

// x + 0.5 truncated toward zero; NaN, infinities and values beyond the
// signed 32-bit range give INT32_MIN. -1 gives 0, not -1.
inline int32_t addHalfTruncate(double x)
{
    const double t = std::trunc(x + 0.5);
    if (!(t >= static_cast<double>(INT32_MIN) && t <= static_cast<double>(INT32_MAX)))
        return INT32_MIN;
    return static_cast<int32_t>(t);
}

// The row test uses the raw value, not the rounded cell: 4.4 is cell 4 but
// lies in row 2. A NaN row equals nothing; -0.0 equals 0.0.
inline double gridRow(double location) { return std::ceil(location / 4.0); }

// Colors 1..7 are counted and have a weight; any other rounds to nothing.
inline bool isColor(int32_t color) { return color >= 1 && color <= 7; }
