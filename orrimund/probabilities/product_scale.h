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

inline void joinRange(ProductRange &into, const ProductRange &part)
{
    into.lowest = std::min(into.lowest, part.lowest);
    into.highest = std::max(into.highest, part.highest);
}

// mantissa * 2^exponent; mantissa 0, or in [1/2, 1) in magnitude, or not finite.
struct WideValue {
    double mantissa;
    int64_t exponent;
};

// Where finished rows go: out[row] = mantissa * 2^(exponent - shift); or,
// where `over` is set, the row's quotient by it (quotientOf).
struct ScaledRows {
    double *out;
    int64_t shift;
    ProductRange range;
    const WideValue *over = nullptr;
};

// x * 2^n where n is a normal exponent: exact wherever the result is normal.
inline bool nearScale(int64_t n) { return n >= -1022 && n <= 1023; }

inline double scaleNear(double x, int64_t n)
{
    const uint64_t bits = static_cast<uint64_t>(n + 1023) << 52;
    double power;
    std::memcpy(&power, &bits, sizeof power);
    return x * power;
}

// x * 2^n, rounded once, for any other n.
double scaleFar(double x, int64_t n);

// mantissa * 2^exponent over d: the quotient of the mantissas, rounded once,
// then its power of two, which rounds again only where the result is
// subnormal. A product by an exact power of two rounds as ldexp does, so the
// near scale and the far one give the same bits.
inline double quotientOf(double mantissa, int64_t exponent, WideValue d)
{
    const double q = mantissa / d.mantissa;
    const int64_t n = exponent - d.exponent;
    return nearScale(n) ? scaleNear(q, n) : scaleFar(q, n);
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

// Rows row[r] get mantissa[r] * 2^(exponent[r] - shift). The far scales,
// rare, wait for a loop of their own, so the common one keeps its registers.
inline void putRows(ScaledRows &rows, const int64_t *row, const double *mantissa, const int64_t *exponent,
                    int count)
{
    if (rows.over) {
        for (int r = 0; r < count; ++r)
            rows.out[row[r]] = quotientOf(mantissa[r], exponent[r], *rows.over);
        return;
    }
    double *out = rows.out;
    const int64_t shift = rows.shift;
    ProductRange range = rows.range;
    bool far = false;
    for (int r = 0; r < count; ++r) {
        const int64_t n = exponent[r] - shift;
        far = far || !nearScale(n);
        out[row[r]] = scaleNear(mantissa[r], nearScale(n) ? n : 0);
        noteRange(mantissa[r], exponent[r], range);
    }
    rows.range = range;
    for (int r = 0; far && r < count; ++r)
        if (!nearScale(exponent[r] - shift))
            out[row[r]] = scaleFar(mantissa[r], exponent[r] - shift);
}
