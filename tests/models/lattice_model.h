// The field model on a grid of any width, with any number of colours and
// optional colour terms, written as plainly as it is defined: for every item
// and every colour c = 1..q the four neighbour tests against all n items,
// with 4 replaced by the width w. The exponent of colour c is
//   e(c) = betaV V(c) + betaH H(c)  (+ alpha_c with colour terms, alpha_1 = 0),
// P(s) = exp(e(own) - m) / sum over c of exp(e(c) - m), m the largest e,
// and ln P(s) = (e(own) - m) - ln(sum). The parameters are [betaV betaH]
// without colour terms and [betaV betaH alpha_2 .. alpha_q] with them; x(c),
// the derivative of e(c) in them, is (V(c), H(c), [c = 2], .., [c = q]).
#pragma once

#include "calvetta_model.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace lattice_model {

using calvetta_model::rounded;

struct Lattice {
    int64_t width = 4;
    int colors = 7;
    bool terms = false;
    int parameters() const { return terms ? colors + 1 : 2; }
};

// theta as the functions take params: [betaV betaH alpha_2 .. alpha_q].
struct Params {
    std::vector<double> theta;
    double alpha(const Lattice &lattice, int color) const { return lattice.terms && color > 1 ? theta[color] : 0; }
};

inline double row(const Lattice &lattice, double location) { return std::ceil(location / static_cast<double>(lattice.width)); }

inline bool isColor(const Lattice &lattice, int64_t c) { return c >= 1 && c <= lattice.colors; }

// The four tests of the definition, each on its own: at w = 1 an item one
// cell over in the same raw row is both a vertical and a horizontal neighbour.
inline void counts(const Lattice &lattice, int64_t n, const double *loc, const double *col, int64_t s, int32_t *v,
                   int32_t *h)
{
    for (int c = 0; c < lattice.colors; ++c)
        v[c] = h[c] = 0;
    const int64_t cs = rounded(loc[s]), w = lattice.width;
    for (int64_t t = 0; t < n; ++t) {
        const int64_t c = rounded(col[t]);
        if (!isColor(lattice, c))
            continue;
        const int64_t ct = rounded(loc[t]);
        const bool sameRow = row(lattice, loc[t]) == row(lattice, loc[s]);
        if (ct == cs + w)
            ++v[c - 1];
        if (ct == cs + 1 && sameRow)
            ++h[c - 1];
        if (cs == ct + w)
            ++v[c - 1];
        if (cs == ct + 1 && sameRow)
            ++h[c - 1];
    }
}

inline double exponent(const Lattice &lattice, const Params &p, int color, int32_t v, int32_t h)
{
    const double e = p.theta[0] * v + p.theta[1] * h;
    return lattice.terms ? e + p.alpha(lattice, color) : e;
}

// The exponents of the law, e[c - 1], and the scale they are kept at: where
// the plain ones have a NaN, or no finite largest, though betaV, betaH and
// every alpha are finite (or -Inf), they are taken over m, the largest of
// |betaV|, |betaH| and the finite |alpha|: the law's limit.
inline double exponents(const Lattice &lattice, const Params &p, const int32_t *v, const int32_t *h, double *e)
{
    double m = -std::numeric_limits<double>::infinity();
    bool nan = false;
    for (int c = 1; c <= lattice.colors; ++c) {
        e[c - 1] = exponent(lattice, p, c, v[c - 1], h[c - 1]);
        m = e[c - 1] > m ? e[c - 1] : m;
        nan = nan || std::isnan(e[c - 1]);
    }
    double scale = std::fmax(std::fabs(p.theta[0]), std::fabs(p.theta[1]));
    bool finite = std::isfinite(scale);
    for (int c = 2; lattice.terms && c <= lattice.colors; ++c) {
        const double a = p.alpha(lattice, c);
        finite = finite && (std::isfinite(a) || a == -std::numeric_limits<double>::infinity());
        if (std::isfinite(a))
            scale = std::fmax(scale, std::fabs(a));
    }
    if (!((nan || !std::isfinite(m)) && finite))
        return 1;
    for (int c = 1; c <= lattice.colors; ++c) {
        e[c - 1] = p.theta[0] / scale * v[c - 1] + p.theta[1] / scale * h[c - 1];
        if (lattice.terms)
            e[c - 1] = e[c - 1] + p.alpha(lattice, c) / scale;
    }
    return scale;
}

// The law over colours 1..q (law[c - 1]) from the counts, and the sum of
// exp(scale (e - m)) with m the largest exponent (NaN where the law is
// undefined: a NaN exponent, or none finite, even at the limit).
inline double itemLaw(const Lattice &lattice, const Params &p, const int32_t *v, const int32_t *h, double *e, double *law,
                      double *largest, double *scale)
{
    *scale = exponents(lattice, p, v, h, e);
    double m = -std::numeric_limits<double>::infinity(), z = 0;
    for (int c = 0; c < lattice.colors; ++c)
        m = e[c] > m ? e[c] : m;
    bool undefined = !std::isfinite(m);
    for (int c = 0; c < lattice.colors; ++c) {
        undefined = undefined || std::isnan(e[c]);
        law[c] = std::exp(*scale * (e[c] - m));
        z += law[c];
    }
    for (int c = 0; c < lattice.colors; ++c)
        law[c] = undefined ? std::numeric_limits<double>::quiet_NaN() : law[c] / z;
    *largest = m;
    return undefined ? std::numeric_limits<double>::quiet_NaN() : z;
}

struct ItemTerms {
    double p, logP;
};

inline ItemTerms item(const Lattice &lattice, const Params &p, int64_t n, const double *loc, const double *col, int64_t s)
{
    std::vector<int32_t> v(lattice.colors), h(lattice.colors);
    std::vector<double> e(lattice.colors), law(lattice.colors);
    counts(lattice, n, loc, col, s, v.data(), h.data());
    double m, scale;
    const double z = itemLaw(lattice, p, v.data(), h.data(), e.data(), law.data(), &m, &scale);
    const int64_t own = rounded(col[s]);
    if (!isColor(lattice, own) || std::isnan(z))
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    return {std::exp(scale * (e[own - 1] - m)) / z, scale * (e[own - 1] - m) - std::log(z)};
}

struct Result {
    double ll = 0;
    std::vector<double> g;  // K
    std::vector<double> h;  // K x K, column-major
};

inline void feature(const Lattice &lattice, int color, int32_t v, int32_t h, double *x)
{
    x[0] = v;
    x[1] = h;
    for (int j = 2; lattice.terms && j <= lattice.colors; ++j)
        x[j] = color == j;
}

inline void addItem(const Lattice &lattice, const Params &p, int64_t n, const double *loc, const double *col, int64_t s,
                    Result *r)
{
    const int k = lattice.parameters(), q = lattice.colors;
    std::vector<int32_t> v(q), h(q);
    std::vector<double> e(q), law(q), mean(k, 0), x(k);
    counts(lattice, n, loc, col, s, v.data(), h.data());
    double m, scale;
    itemLaw(lattice, p, v.data(), h.data(), e.data(), law.data(), &m, &scale);
    for (int c = 1; c <= q; ++c) {
        feature(lattice, c, v[c - 1], h[c - 1], x.data());
        for (int i = 0; i < k; ++i)
            mean[i] += law[c - 1] * x[i];
    }
    // An item of no colour has no ln P, nor derivatives of it.
    const int64_t own = rounded(col[s]);
    const double mark = isColor(lattice, own) ? 0 : std::numeric_limits<double>::quiet_NaN();
    if (mark == 0)
        feature(lattice, static_cast<int>(own), v[own - 1], h[own - 1], x.data());
    for (int i = 0; i < k; ++i)
        r->g[i] += mark + (mark == 0 ? x[i] - mean[i] : 0);
    for (int c = 1; c <= q; ++c) {
        feature(lattice, c, v[c - 1], h[c - 1], x.data());
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j)
                r->h[i + j * k] -= mark + law[c - 1] * (x[i] - mean[i]) * (x[j] - mean[j]);
    }
    r->ll += item(lattice, p, n, loc, col, s).logP;
}

// owned: n flags, or null for all items; ll summed in item order.
inline Result logLik(const Lattice &lattice, const Params &p, int64_t n, const double *loc, const double *col,
                     const bool *owned = nullptr)
{
    Result r;
    const int k = lattice.parameters();
    r.g.assign(k, 0);
    r.h.assign(k * k, 0);
    for (int64_t s = 0; s < n; ++s)
        if (!owned || owned[s])
            addItem(lattice, p, n, loc, col, s, &r);
    return r;
}

// The neighbour relations of two items: vertical when their cells are w
// apart, horizontal when 1 apart in one raw row; at w = 1 both may hold.
struct Relation {
    bool vertical, horizontal;
};

inline Relation relation(const Lattice &lattice, const double *loc, int64_t s, int64_t t)
{
    const int64_t cs = rounded(loc[s]), ct = rounded(loc[t]);
    const bool sameRow = row(lattice, loc[s]) == row(lattice, loc[t]);
    return {cs - ct == lattice.width || ct - cs == lattice.width, (cs - ct == 1 || ct - cs == 1) && sameRow};
}

// The exact joint law of m items (m tiny), state x with item s's colour the
// digit s (colour - 1) in base q:
//   P(x) proportional to exp(betaV Av(x) + betaH Ah(x) + sum over s of alpha(x_s)),
// Av and Ah the agreeing vertical and horizontal pairs, each pair once.
inline std::vector<double> jointLaw(const Lattice &lattice, const Params &p, const std::vector<double> &loc)
{
    const int64_t m = static_cast<int64_t>(loc.size());
    int64_t states = 1;
    for (int64_t s = 0; s < m; ++s)
        states *= lattice.colors;
    std::vector<double> law(static_cast<size_t>(states));
    std::vector<int> color(static_cast<size_t>(m));
    double total = 0;
    for (int64_t x = 0; x < states; ++x) {
        int64_t rest = x;
        for (int64_t s = 0; s < m; ++s, rest /= lattice.colors)
            color[s] = static_cast<int>(rest % lattice.colors) + 1;
        double e = 0;
        for (int64_t s = 0; s < m; ++s) {
            e += p.alpha(lattice, color[s]);
            for (int64_t t = s + 1; t < m; ++t) {
                const Relation r = relation(lattice, loc.data(), s, t);
                if (color[s] == color[t])
                    e += (r.vertical ? p.theta[0] : 0) + (r.horizontal ? p.theta[1] : 0);
            }
        }
        law[x] = std::exp(e);
        total += law[x];
    }
    for (double &v : law)
        v /= total;
    return law;
}

}  // namespace lattice_model
