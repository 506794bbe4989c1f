// The grid color likelihood written as plainly as it is defined: for every
// item and every color c = 1..7, the four neighbour tests against all n
// items. With the module's mends: cells in 64 bits, NaN for an item whose
// own color is not 1..7, and, where the total of the weights overflows or
// underflows to zero, or the item's own weight alone underflows, the
// weights taken with the largest exponent subtracted.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace calvetta_model {

inline int64_t rounded(double x)
{
    const double t = std::trunc(x + 0.5);
    if (std::isnan(t) || t < -2147483648.0 || t > 2147483647.0)
        return -2147483648LL;
    return static_cast<int64_t>(t);
}

// The four tests of the definition, each counting only for color c.
inline void counts(int64_t n, const double *loc, const double *col, int64_t s, int c, int32_t *v, int32_t *h)
{
    *v = 0;
    *h = 0;
    const int64_t cs = rounded(loc[s]);
    for (int64_t t = 0; t < n; ++t) {
        if (rounded(col[t]) != c)
            continue;
        const int64_t ct = rounded(loc[t]);
        if (ct == cs + 4)
            ++*v;
        if (ct == cs + 1 && std::ceil(loc[t] / 4) == std::ceil(loc[s] / 4))
            ++*h;
        if (cs == ct + 4)
            ++*v;
        if (cs == ct + 1 && std::ceil(loc[s] / 4) == std::ceil(loc[t] / 4))
            ++*h;
    }
}

// The weights of item s: a[c] = bv V(c) + bh H(c) and w[c] = exp(a[c]) for
// c = 1..7, and their total, rescaled where the total overflows or
// underflows to zero.
inline double weights(double bv, double bh, int64_t n, const double *loc, const double *col, int64_t s, double *a,
                      double *w)
{
    double z = 0;
    bool finite = true;
    for (int c = 1; c <= 7; ++c) {
        int32_t v, h;
        counts(n, loc, col, s, c, &v, &h);
        a[c] = bv * v + bh * h;
        w[c] = std::exp(a[c]);
        z = z + w[c];
        finite = finite && std::isfinite(a[c]);
    }
    if ((z == std::numeric_limits<double>::infinity() || z == 0) && finite) {
        double m = a[1];
        for (int c = 2; c <= 7; ++c)
            m = a[c] > m ? a[c] : m;
        z = 0;
        for (int c = 1; c <= 7; ++c) {
            w[c] = std::exp(a[c] - m);
            z = z + w[c];
        }
    }
    return z;
}

// W(own) / Z, NaN for an item whose own color is not 1..7.
inline double plainProbability(double bv, double bh, int64_t n, const double *loc, const double *col, int64_t s)
{
    double a[8], w[8];
    const double z = weights(bv, bh, n, loc, col, s, a, w);
    const int64_t own = rounded(col[s]);
    return own < 1 || own > 7 ? std::numeric_limits<double>::quiet_NaN() : w[own] / z;
}

// The plain P; where the own weight is 0 though a[own] and Z are finite
// and Z > 0 (it underflowed), exp(a[own] - max a) over the total of
// exp(a[c] - max a).
inline double probability(double bv, double bh, int64_t n, const double *loc, const double *col, int64_t s)
{
    double a[8], w[8];
    const double z = weights(bv, bh, n, loc, col, s, a, w), p = plainProbability(bv, bh, n, loc, col, s);
    const int64_t own = rounded(col[s]);
    if (std::isnan(p) || w[own] != 0 || !(z > 0 && z < std::numeric_limits<double>::infinity()) || !std::isfinite(a[own]))
        return p;
    double m = -std::numeric_limits<double>::infinity(), shifted = 0;
    for (int c = 1; c <= 7; ++c)
        m = a[c] > m ? a[c] : m;
    for (int c = 1; c <= 7; ++c)
        shifted = shifted + std::exp(a[c] - m);
    return std::exp(a[own] - m) / shifted;
}

inline double likelihood(double bv, double bh, int64_t n, const double *loc, const double *col, double *p)
{
    double logTotal = 0;
    for (int64_t s = 0; s < n; ++s) {
        p[s] = probability(bv, bh, n, loc, col, s);
        logTotal = logTotal + std::log(p[s]);
    }
    return std::exp(logTotal);
}

}  // namespace calvetta_model
