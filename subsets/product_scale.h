// The extended scale of the row products: a mantissa chain multiplied in item
// order, each rounding the one of the plain product wherever that stays
// normal, and an exact power-of-two exponent per row. Every kernel keeps to
// the same steps, so every path gives the same bits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

const int64_t liftEvery = 256;
const double liftBelow = 0x1p-256;
const double lift = 0x1p256;

// A chain checks its mantissa after every 256th item but the last: a mantissa
// of at least 2^-256 times 256 mantissas in [1/2, 1) stays normal. A check
// after the last item would change the mantissa and the exponent but not
// their product, nor its place in the range.
inline bool checksAfter(int64_t item, int64_t items)
{
    return (item + 1) % liftEvery == 0 && item + 1 < items;
}

// Lifts a small mantissa by an exact power of two. Zeros stay zero.
inline void liftSmall(double &mantissa, int64_t &exponent)
{
    if (std::fabs(mantissa) < liftBelow) {
        mantissa *= lift;
        exponent -= liftEvery;
    }
}

// The binary exponents of the nonzero finite products so far.
struct ProductRange {
    int64_t lowest = INT64_MAX;
    int64_t highest = INT64_MIN;
    bool normal() const { return lowest >= -1022 && highest <= 1023; }
};

// Where finished rows go: out[row] = mantissa * 2^(exponent - shift).
struct ScaledRows {
    double *out;
    int64_t shift;
    ProductRange range;
};

// x * 2^n, rounded once; exact wherever the result is normal.
inline double scaleByPowerOfTwo(double x, int64_t n)
{
    if (n >= -1022 && n <= 1023) {
        const uint64_t bits = static_cast<uint64_t>(n + 1023) << 52;
        double power;
        std::memcpy(&power, &bits, sizeof power);
        return x * power;
    }
    const int64_t bound = 4096;  // beyond it every mantissa here gives 0 or Inf
    return std::ldexp(x, static_cast<int>(n < -bound ? -bound : n > bound ? bound : n));
}

// The running mantissas are normal or zero, Inf, NaN, never subnormal: their
// exponent is in their bits, whose field is 0 only for zero and all ones
// only for Inf and NaN.
inline void noteRange(double mantissa, int64_t exponent, ProductRange &range)
{
    uint64_t bits;
    std::memcpy(&bits, &mantissa, sizeof bits);
    const uint64_t field = bits >> 52 & 0x7ff;
    if (field - 1 >= 0x7fe)
        return;
    const int64_t e = exponent + static_cast<int64_t>(field) - 1023;
    range.lowest = std::min(range.lowest, e);
    range.highest = std::max(range.highest, e);
}

inline void putRow(ScaledRows &rows, int64_t row, double mantissa, int64_t exponent)
{
    rows.out[row] = scaleByPowerOfTwo(mantissa, exponent - rows.shift);
    noteRange(mantissa, exponent, rows.range);
}
