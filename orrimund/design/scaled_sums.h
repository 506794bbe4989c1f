// Elementary symmetric sums of odds in plain doubles, the fast form of
// symmetric_sums.h. Coefficient t of a row is m[t] * 2^e[t]: each has its own
// binary exponent, but the exponents stay fixed over a run of items, so that
// the step by one item is m[t] += (w g[t]) m[t-1] with g[t] = 2^(e[t-1] -
// e[t]) a power of two, and vectorises. Every few items the mantissas are
// brought back to [1, 2) and the g made again.
//
// Why it rounds as the extended scale does: a coefficient once born only
// grows, and is at least 2^-16 (a birth halves it at most, and at most
// scaledRun births come between renormalisations); g and w g are exact
// powers-of-two scalings unless w g underflows, and then its absolute error,
// 2^-1075 times a mantissa below 2^450, is below 2^-600 of the coefficient it
// is added to. So each step rounds once in the product and once in the sum,
// as on the extended scale, and drops nothing that counts. A row is fine
// while every mantissa stays below 2^450 (so that the products of two rows
// stay finite) and every g fits in a double; when a check fails, the caller
// takes the extended scale instead, and nothing the fast form made is used.
#pragma once

#include "wide_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Items between renormalisations.
const int scaledRun = 16;

// The odds of an item in the forms the steps need: w, and w = f 2^x with f
// in [1/2, 1).
struct ScaledOdds {
    double w, f, x;
};

inline ScaledOdds scaledOddsOf(double w)
{
    int x;
    const double f = std::frexp(w, &x);
    return {w, f, static_cast<double>(x)};
}

// The odds as doubles, where each is a normal double no larger than 2^60,
// which the steps below take; false where one is not.
inline bool scaledOddsOfWide(const Wide *wide, int64_t count, ScaledOdds *odds)
{
    for (int64_t f = 0; f < count; ++f) {
        const Wide w = wide[f];
        if (w.s < -8 || w.s > 0)
            return false;
        const double x = std::ldexp(w.m, static_cast<int>(128 * w.s));
        if (!(x >= 0x1p-1022 && x <= 0x1p60))
            return false;
        odds[f] = scaledOddsOf(x);
    }
    return true;
}

// A value m 2^e outside a row: a sum of products, or a ratio's parts.
struct ScaledValue {
    double m, e;
};

struct ScaledRow {
    double *m;        // k + 1 mantissas; zero above live
    double *e;        // k + 1 binary exponents, whole numbers held exactly
    double *g;        // g[t] = 2^(e[t-1] - e[t]) for t = 1..live
    int64_t k = 0;
    int64_t live = 0;  // coefficients 0..live are born
    int since = 0;     // items since the last renormalisation
    bool fine = true;
};

// A row of k + 1 coefficients over the next 3 (k + 1) doubles from next, which moves past them.
inline ScaledRow scaledRowAt(double *&next, size_t width, int64_t k)
{
    ScaledRow row;
    row.m = next;
    row.e = next + width;
    row.g = next + 2 * width;
    row.k = k;
    next += 3 * width;
    return row;
}

// 2^x for a whole x in [-1022, 1023], and 0 for x = -1023, by its bits:
// x + 2^52 + 1023 holds x + 1023 in its low bits. Value is a double or a
// vector of them, Bits the unsigned integers of the same size.
template <typename Bits, typename Value>
inline Value powerOfTwoOf(Value x)
{
    const Value shifted = x + (0x1p52 + 1023);
    Bits bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    bits <<= 52;
    Value v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline double powerOfTwo(double x) { return powerOfTwoOf<uint64_t>(x); }

const double scaledGrowthLimit = 450;  // binary exponent a mantissa may reach
const double scaledGapLimit = 1020;    // |e[t-1] - e[t]| that g can hold

inline void scaledSetOne(ScaledRow &row)
{
    for (int64_t t = 0; t <= row.k; ++t) {
        row.m[t] = 0;
        row.e[t] = 0;
        row.g[t] = 0;
    }
    row.m[0] = 1;
    row.live = 0;
    row.since = 0;
    row.fine = true;
}

// Mantissas back to [1, 2), exponents taking up the difference, g made
// again; false (and row.fine false) where a mantissa passed the limit or a
// gap is too wide for g.
inline bool scaledRenormalise(ScaledRow &row)
{
    int64_t worst = 0;
    for (int64_t t = 0; t <= row.live; ++t) {
        uint64_t bits;
        std::memcpy(&bits, &row.m[t], sizeof bits);
        const int64_t x = static_cast<int64_t>(bits >> 52) - 1023;  // mantissas are positive and normal
        worst = worst > x ? worst : x;
        bits = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1023) << 52);
        std::memcpy(&row.m[t], &bits, sizeof bits);
        row.e[t] += static_cast<double>(x);
    }
    double widest = 0;
    for (int64_t t = 1; t <= row.live; ++t) {
        const double gap = row.e[t - 1] - row.e[t];
        const double size = std::fabs(gap);
        widest = widest > size ? widest : size;
        row.g[t] = powerOfTwo(size > scaledGapLimit ? 0 : gap);
    }
    row.since = 0;
    row.fine = row.fine && static_cast<double>(worst) < scaledGrowthLimit && widest <= scaledGapLimit;
    return row.fine;
}

// row times (1 + w x), the degree kept at k.
inline void scaledTimesItem(ScaledRow &row, const ScaledOdds &w)
{
    const int64_t top = row.live;
    if (row.live < row.k) {
        const int64_t t = ++row.live;
        row.m[t] = w.f * row.m[t - 1];
        row.e[t] = row.e[t - 1] + w.x;
        if (w.x > scaledGapLimit || w.x < -scaledGapLimit)
            row.fine = false;
        else
            row.g[t] = powerOfTwo(-w.x);
    }
    double *m = row.m;
    const double *g = row.g;
    const double odds = w.w;
    for (int64_t t = top; t >= 1; --t)
        m[t] += (odds * g[t]) * m[t - 1];
    if (++row.since == scaledRun)
        scaledRenormalise(row);
}

// The row as it stands (m, e for coefficients 0..k) into a store of k + 1 each.
inline void scaledStore(const ScaledRow &row, double *m, double *e)
{
    std::memcpy(m, row.m, sizeof(double) * static_cast<size_t>(row.k + 1));
    std::memcpy(e, row.e, sizeof(double) * static_cast<size_t>(row.k + 1));
}

inline void scaledLoad(ScaledRow &row, const double *m, const double *e, int64_t live)
{
    std::memcpy(row.m, m, sizeof(double) * static_cast<size_t>(row.k + 1));
    std::memcpy(row.e, e, sizeof(double) * static_cast<size_t>(row.k + 1));
    row.live = live;
    scaledRenormalise(row);
}

// Four lanes of the sums below, u + j in lane j: GCC's and Clang's vector
// types two lanes at a time, or plain loops (TESSALY_PORTABLE, and other
// compilers), which round the same way lane for lane.
#if defined(__GNUC__) && !defined(TESSALY_PORTABLE)

typedef double ScaledPair __attribute__((vector_size(16)));
typedef uint64_t ScaledPairBits __attribute__((vector_size(16)));

inline ScaledPair scaledPairAt(const double *a, int64_t u) { return ScaledPair{a[u], a[u + 1]}; }
inline ScaledPair scaledPairBack(const double *a, int64_t u) { return ScaledPair{a[-u], a[-u - 1]}; }

inline ScaledPair powersOfTwo(ScaledPair x) { return powerOfTwoOf<ScaledPairBits>(x); }

// The largest exponent ae[u] + bet[-u] per lane, over 4 count terms from u.
inline void scaledLaneTops(const double *ae, const double *bet, int64_t u, int64_t count, double *tops)
{
    ScaledPair low = {tops[0], tops[1]}, high = {tops[2], tops[3]};
    for (int64_t c = 0; c < count; ++c, u += 4) {
        const ScaledPair x = scaledPairAt(ae, u) + scaledPairBack(bet, u);
        const ScaledPair y = scaledPairAt(ae, u + 2) + scaledPairBack(bet, u + 2);
        low = low < x ? x : low;
        high = high < y ? y : high;
    }
    tops[0] = low[0], tops[1] = low[1], tops[2] = high[0], tops[3] = high[1];
}

inline void scaledLaneSums(const double *am, const double *ae, const double *bmt, const double *bet, double shift,
                           int64_t u, int64_t count, double *sums)
{
    ScaledPair low = {sums[0], sums[1]}, high = {sums[2], sums[3]};
    const ScaledPair floor = {-1023, -1023};
    for (int64_t c = 0; c < count; ++c, u += 4) {
        ScaledPair x = (scaledPairAt(ae, u) + scaledPairBack(bet, u)) - shift;
        ScaledPair y = (scaledPairAt(ae, u + 2) + scaledPairBack(bet, u + 2)) - shift;
        x = x < floor ? floor : x;
        y = y < floor ? floor : y;
        low += (scaledPairAt(am, u) * scaledPairBack(bmt, u) * 0x1p-100) * powersOfTwo(x);
        high += (scaledPairAt(am, u + 2) * scaledPairBack(bmt, u + 2) * 0x1p-100) * powersOfTwo(y);
    }
    sums[0] = low[0], sums[1] = low[1], sums[2] = high[0], sums[3] = high[1];
}

#else

inline void scaledLaneTops(const double *ae, const double *bet, int64_t u, int64_t count, double *tops)
{
    for (int64_t c = 0; c < count; ++c, u += 4)
        for (int j = 0; j < 4; ++j) {
            const double x = ae[u + j] + bet[-(u + j)];
            tops[j] = tops[j] < x ? x : tops[j];
        }
}

inline void scaledLaneSums(const double *am, const double *ae, const double *bmt, const double *bet, double shift,
                           int64_t u, int64_t count, double *sums)
{
    for (int64_t c = 0; c < count; ++c, u += 4)
        for (int j = 0; j < 4; ++j) {
            double x = (ae[u + j] + bet[-(u + j)]) - shift;
            x = x < -1023 ? -1023 : x;
            sums[j] += (am[u + j] * bmt[-(u + j)] * 0x1p-100) * powerOfTwo(x);
        }
}

#endif

// Coefficient t of the product of a (born to aLive) and b (born to bLive):
// the largest exponent of the products first, then the products summed at
// it, in four running sums (positive terms: the order changes no bound).
// Mantissas are in [2^-16, 2^450), so each product is in [2^-32, 2^900);
// taken down by 2^-100 first, a product more than 1022 steps below the top
// is below 2^-600 of the largest, and is dropped.
inline ScaledValue scaledCoefficient(const double *am, const double *ae, int64_t aLive, const double *bm,
                                     const double *be, int64_t bLive, int64_t t)
{
    const int64_t from = t - bLive > 0 ? t - bLive : 0, to = t < aLive ? t : aLive;
    if (from > to)
        return {0, 0};
    const double *bet = be + t, *bmt = bm + t;  // bet[-u] = be[t - u]
    const int64_t count = (to - from + 1) / 4, rest = from + 4 * count;
    double tops[4];
    for (int j = 0; j < 4; ++j)
        tops[j] = ae[from] + bet[-from];
    scaledLaneTops(ae, bet, from, count, tops);
    for (int64_t u = rest; u <= to; ++u) {
        const double x = ae[u] + bet[-u];
        tops[0] = tops[0] < x ? x : tops[0];
    }
    const double top = std::max(std::max(tops[0], tops[1]), std::max(tops[2], tops[3]));
    double sums[4] = {0, 0, 0, 0};
    scaledLaneSums(am, ae, bmt, bet, top - 100, from, count, sums);
    for (int64_t u = rest; u <= to; ++u) {
        double x = (ae[u] + bet[-u]) - (top - 100);
        x = x < -1023 ? -1023 : x;
        sums[0] += (am[u] * bmt[-u] * 0x1p-100) * powerOfTwo(x);
    }
    return {(sums[0] + sums[1]) + (sums[2] + sums[3]), top};
}

inline ScaledValue scaledTimes(ScaledValue a, const ScaledOdds &w) { return {a.m * w.f, a.e + w.x}; }

// a + b for positive a (or zero) and b.
inline ScaledValue scaledPlus(ScaledValue a, ScaledValue b)
{
    if (a.m == 0)
        return b;
    if (b.m == 0)
        return a;
    const double top = std::max(a.e, b.e);
    return {std::ldexp(a.m, static_cast<int>(std::max(a.e - top, -2000.0))) +
                std::ldexp(b.m, static_cast<int>(std::max(b.e - top, -2000.0))),
            top};
}

// a / b as a double, rounded where it underflows.
inline double scaledRatio(ScaledValue a, ScaledValue b)
{
    if (a.m == 0)
        return 0;
    const double gap = std::min(4000.0, std::max(-4000.0, a.e - b.e));
    return std::ldexp(a.m / b.m, static_cast<int>(gap));
}
