// The log pseudo-likelihood, its gradient and its Hessian written as
// plainly as they are defined, over calvetta_model's counts and P: for
// every owned item, ln P(s), the counts of its own color minus their mean
// under its conditional law, and minus their covariance.
#pragma once

#include "calvetta_model.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace calvetta_loglik_model {

struct Result {
    double ll, g[2], h[2][2];
};

// The exponents of the item's law less their largest, d[c - 1] = a[c - 1] -
// max a with a[c - 1] = bv v[c - 1] + bh h[c - 1], and the total of exp(d).
// Where the a have no finite largest, or a NaN, though both weights are
// finite: the limit, scale (a / scale - max a / scale), scale the larger of
// |bv| and |bh|. The largest by a comparison, as fmax would take it (a NaN
// never is): gcc 12 for aarch64 crashes vectorising fmax in these loops.
inline double shiftedExponents(double bv, double bh, const int32_t *v, const int32_t *h, double *d)
{
    double a[7], m = -std::numeric_limits<double>::infinity(), scale = 1, z = 0;
    bool nan = false;
    for (int c = 0; c < 7; ++c) {
        a[c] = bv * v[c] + bh * h[c];
        m = a[c] > m ? a[c] : m;
        nan = nan || std::isnan(a[c]);
    }
    if ((nan || !std::isfinite(m)) && std::isfinite(bv) && std::isfinite(bh)) {
        scale = std::fmax(std::fabs(bv), std::fabs(bh));
        m = -std::numeric_limits<double>::infinity();
        for (int c = 0; c < 7; ++c) {
            a[c] = bv / scale * v[c] + bh / scale * h[c];
            m = a[c] > m ? a[c] : m;
        }
    }
    for (int c = 0; c < 7; ++c) {
        d[c] = scale * (a[c] - m);
        z += std::exp(d[c]);
    }
    return z;
}

// The item's law over colors 1..7 (law[c - 1]); v and h its counts.
inline void itemLaw(double bv, double bh, const int32_t *v, const int32_t *h, double *law)
{
    double d[7];
    const double z = shiftedExponents(bv, bh, v, h, d);
    for (int c = 0; c < 7; ++c)
        law[c] = std::exp(d[c]) / z;
}

// ln P of item s: the log of calvetta_model's P where that is a normal
// number from a normal own weight, else, with finite weights, the
// log-softmax d(own) - ln of the total of exp(d).
inline double logProbability(double bv, double bh, int64_t n, const double *loc, const double *col, int64_t s)
{
    double a[8], w[8];
    calvetta_model::weights(bv, bh, n, loc, col, s, a, w);
    const double p = calvetta_model::probability(bv, bh, n, loc, col, s);
    const int64_t own = calvetta_model::rounded(col[s]);
    const double least = std::numeric_limits<double>::min();
    const bool colored = own >= 1 && own <= 7;
    if ((colored && p >= least && w[own] >= least) || !std::isfinite(bv) || !std::isfinite(bh))
        return std::log(p);
    if (!colored)
        return std::numeric_limits<double>::quiet_NaN();
    int32_t v[7], h[7];
    for (int c = 1; c <= 7; ++c)
        calvetta_model::counts(n, loc, col, s, c, &v[c - 1], &h[c - 1]);
    double d[7];
    const double z = shiftedExponents(bv, bh, v, h, d);
    return d[own - 1] - std::log(z);
}

inline void addItem(double bv, double bh, int64_t n, const double *loc, const double *col, int64_t s, Result *r)
{
    int32_t v[7], h[7];
    for (int c = 1; c <= 7; ++c)
        calvetta_model::counts(n, loc, col, s, c, &v[c - 1], &h[c - 1]);
    double law[7], ev = 0, eh = 0;
    itemLaw(bv, bh, v, h, law);
    for (int c = 0; c < 7; ++c) {
        ev += law[c] * v[c];
        eh += law[c] * h[c];
    }
    // An item of no color has no ln P, nor derivatives of it.
    const int64_t own = calvetta_model::rounded(col[s]);
    const double mark = own >= 1 && own <= 7 ? 0 : std::numeric_limits<double>::quiet_NaN();
    r->g[0] += mark + (mark == 0 ? v[own - 1] - ev : 0);
    r->g[1] += mark + (mark == 0 ? h[own - 1] - eh : 0);
    for (int c = 0; c < 7; ++c) {
        const double d[2] = {v[c] - ev, h[c] - eh};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                r->h[i][j] -= mark + law[c] * d[i] * d[j];
    }
    r->ll += logProbability(bv, bh, n, loc, col, s);
}

// owned: n flags, or null for all items.
inline Result logLik(double bv, double bh, int64_t n, const double *loc, const double *col, const bool *owned)
{
    Result r{0, {0, 0}, {{0, 0}, {0, 0}}};
    for (int64_t s = 0; s < n; ++s)
        if (!owned || owned[s])
            addItem(bv, bh, n, loc, col, s, &r);
    return r;
}

}  // namespace calvetta_loglik_model
