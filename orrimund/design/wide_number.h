// Non-negative numbers on the extended scale: m * 2^(128 * s), m zero or in
// [2^-64, 2^64). The elementary symmetric sums of thousands of odds lie far
// beyond double's range in both directions; kept this way they never
// overflow or underflow, and every sum and product rounds once as double
// would, but for addends below 2^-128 of the sum, which are dropped.
#pragma once

#include <cmath>
#include <cstdint>

struct Wide {
    double m;
    int64_t s;
};

// Zero sits below every other exponent, so that a sum drops it unseen.
const int64_t wideZeroStep = -(int64_t(1) << 40);
const Wide wideZero = {0.0, wideZeroStep};
const Wide wideOne = {1.0, 0};

// One step of 2^128 brings any product of two mantissas back in range.
inline Wide wideNormal(double m, int64_t s)
{
    if (m >= 0x1p64)
        return {m * 0x1p-128, s + 1};
    if (m < 0x1p-64 && m != 0)
        return {m * 0x1p128, s - 1};
    return {m, s};
}

// A sum of at most 2^60 mantissas of products at one exponent, the largest
// at least 2^-128: at most two steps down or one up.
inline Wide wideOfSum(double m, int64_t s)
{
    if (m == 0)
        return wideZero;
    while (m >= 0x1p64) {
        m *= 0x1p-128;
        ++s;
    }
    return wideNormal(m, s);
}

inline Wide wideOf(double x)
{
    if (x == 0)
        return wideZero;
    int e;
    const double m = std::frexp(x, &e);
    const int s = (e >= -64 ? e + 64 : e - 63) / 128;  // floor((e + 64) / 128)
    return wideNormal(std::ldexp(m, e - 128 * s), s);
}

inline Wide wideTimes(Wide a, Wide b)
{
    return wideNormal(a.m * b.m, a.s + b.s);
}

// Exponents two or more steps apart: the smaller is below 2^-128 of the sum.
inline Wide widePlus(Wide a, Wide b)
{
    if (a.s == b.s)
        return wideNormal(a.m + b.m, a.s);
    if (a.s < b.s) {
        const Wide t = a;
        a = b;
        b = t;
    }
    if (a.s - b.s == 1)
        return wideNormal(a.m + b.m * 0x1p-128, a.s);
    return a;
}

// a / b as a double, rounded at most twice; 0 where it underflows.
inline double wideRatio(Wide a, Wide b)
{
    if (a.m == 0)
        return 0;
    const int64_t steps = a.s - b.s;
    if (steps > 16)
        return INFINITY;
    if (steps < -16)
        return 0;
    return std::ldexp(a.m / b.m, static_cast<int>(128 * steps));
}

// log(a) for a > 0.
inline double wideLog(Wide a)
{
    return std::log(a.m) + static_cast<double>(a.s) * 128 * 0.69314718055994530942;
}
