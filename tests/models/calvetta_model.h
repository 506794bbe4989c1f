// The grid color likelihood written as plainly as it is defined: for every
// item and every color c = 1..7, the four neighbour tests against all n
// items. With the module's mends: cells in 64 bits, NaN for an item whose
// own color is not 1..7, and, where the total of the weights overflows or
// underflows to zero, the weights taken with the largest exponent subtracted.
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

inline double probability(double bv, double bh, int64_t n, const double *loc, const double *col, int64_t s)
{
    double a[8], w[8], z = 0;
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
    const int64_t own = rounded(col[s]);
    if (own < 1 || own > 7)
        return std::numeric_limits<double>::quiet_NaN();
    return w[own] / z;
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
