// ln P of an item, and ll, in long double: the log-softmax over calvetta_model's
// counts with the largest exponent out, in 64-bit significands (x86-64 and
// MinGW; 113 on aarch64) and exponents to 1e4932, where no product of a
// finite weight and a count overflows. The reference for ln P and P where
// double arithmetic underflows or overflows; not bit for bit.
#pragma once

#include "calvetta_model.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace calvetta_exact_model {

// NaN for an item whose color is not 1..7; finite weights only.
inline long double logProbability(double bv, double bh, int64_t n, const double *loc, const double *col, int64_t s)
{
    const int64_t own = calvetta_model::rounded(col[s]);
    if (own < 1 || own > 7)
        return std::numeric_limits<long double>::quiet_NaN();
    long double a[8], m = -std::numeric_limits<long double>::infinity(), z = 0;
    for (int c = 1; c <= 7; ++c) {
        int32_t v, h;
        calvetta_model::counts(n, loc, col, s, c, &v, &h);
        a[c] = static_cast<long double>(bv) * v + static_cast<long double>(bh) * h;
        m = a[c] > m ? a[c] : m;
    }
    for (int c = 1; c <= 7; ++c)
        z += std::exp(a[c] - m);
    return (a[own] - m) - std::log(z);
}

// owned: n flags, or null for all items.
inline long double logLik(double bv, double bh, int64_t n, const double *loc, const double *col, const bool *owned)
{
    long double ll = 0;
    for (int64_t s = 0; s < n; ++s)
        if (!owned || owned[s])
            ll += logProbability(bv, bh, n, loc, col, s);
    return ll;
}

// How far a double ll of n items may be from the exact one: for each item
// the rounding of its exponents, each up to (|bv| + |bh|) n, and of ln P,
// then that of the sum.
inline double logLikTolerance(double bv, double bh, int64_t n, long double exact)
{
    const double eps = std::numeric_limits<double>::epsilon(), items = static_cast<double>(n);
    return 8 * eps * (items * ((std::fabs(bv) + std::fabs(bh)) * items + 1) + 2 * std::fabs(static_cast<double>(exact)));
}

// Whether ll of n items must be finite, and close to the exact: finite
// weights, every owned item of a color, and the exact ll with its
// tolerance within the range of a double.
inline bool exactInRange(double bv, double bh, int64_t n, long double exact)
{
    if (!std::isfinite(bv) || !std::isfinite(bh) || std::isnan(exact))
        return false;
    return std::fabs(exact) + logLikTolerance(bv, bh, n, exact) < std::numeric_limits<double>::max();
}

}  // namespace calvetta_exact_model
