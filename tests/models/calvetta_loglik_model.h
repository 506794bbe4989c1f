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

// The item's law over colors 1..7 (law[c - 1]), taken with the largest
// exponent subtracted; v and h its counts.
inline void itemLaw(double bv, double bh, const int32_t *v, const int32_t *h, double *law)
{
    double a[7], m = -std::numeric_limits<double>::infinity(), z = 0;
    for (int c = 0; c < 7; ++c) {
        a[c] = bv * v[c] + bh * h[c];
        m = std::fmax(m, a[c]);
    }
    for (int c = 0; c < 7; ++c)
        z += std::exp(a[c] - m);
    for (int c = 0; c < 7; ++c)
        law[c] = std::exp(a[c] - m) / z;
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
    r->ll += std::log(calvetta_model::probability(bv, bh, n, loc, col, s));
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
