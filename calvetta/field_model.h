// The facts of Calvetta's model, each written once: the grid's width, the
// colours, an item's neighbour counts, and the colour law's exponent, which
// every way of scoring, counting, fitting and sampling takes from here.
// Plain C++: kernels include it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Cells are numbered row by row, gridWidth to a row: cell x lies in row
// ceil(x / gridWidth), its vertical neighbours gridWidth cells apart.
constexpr int gridWidth = 4;

// The colours are 1..colorCount; any other counts as no colour.
constexpr int colorCount = 7;

inline bool isColor(int32_t color) { return color >= 1 && color <= colorCount; }

// Neighbours of one item by colour, index colour - 1.
struct NeighborCounts {
    int32_t vertical[colorCount];
    int32_t horizontal[colorCount];
};

// The colour law: an item of colour c with neighbour counts V(c), H(c) has
// weight exp(e(c)), e(c) = betaV V(c) + betaH H(c), and P(c) its weight's
// share of the colours' total.
inline double colorExponent(double betaV, double betaH, int32_t vertical, int32_t horizontal)
{
    return betaV * vertical + betaH * horizontal;
}

// The field model on a grid of any width w, with q colours and optional
// colour terms (the lattice): Calvetta's rule with gridWidth replaced by w,
// colorCount by q, and the colour law's exponent by
//   e(c) = betaV V(c) + betaH H(c)  (+ alpha_c with colour terms, alpha_1 = 0),
// so that theta = [betaV betaH] without colour terms and [betaV betaH
// alpha_2 .. alpha_q] with them. A colour of alpha -Inf has no chance. Cell x
// lies in row ceil(x / w); an item's raw row is ceil(location / w) of its raw
// location; vertical neighbours are w cells apart, horizontal ones 1 apart in
// one raw row (at w = 1 a pair can be both; whole-number locations then have
// no horizontal neighbours). At Calvetta's grid and colours and without
// colour terms every fact below is Calvetta's.
// The most colours the lattice's kernels take: a pattern of counts is then
// 128 bytes, and the dense grid's codes fit a table of 400 000.
constexpr int maximumColors = 16;
constexpr int maximumParameters = maximumColors + 1;

struct LatticeModel {
    int64_t width = gridWidth;
    int colors = colorCount;
    bool colorTerms = false;
};

inline int parameterCount(const LatticeModel &m) { return m.colorTerms ? m.colors + 1 : 2; }

// Calvetta's own grid and model: gridWidth wide, colorCount colours, no colour terms.
inline bool isCalvettaModel(const LatticeModel &m)
{
    return m.width == gridWidth && m.colors == colorCount && !m.colorTerms;
}

struct LatticeParams {
    double theta[maximumParameters];  // parameterCount of them are read
};

inline double alphaOf(const LatticeModel &m, const LatticeParams &p, int color)
{
    return m.colorTerms && color > 1 ? p.theta[color] : 0.0;
}

// Colours 1..q are counted and have a weight; any other rounds to nothing.
inline bool isLatticeColor(const LatticeModel &m, int32_t color) { return color >= 1 && color <= m.colors; }

// The exponent of colour c (1..q) at counts v, h: Calvetta's, and the
// colour's alpha with colour terms (without them nothing is added, and -0.0
// stays -0.0).
inline double colorExponent(const LatticeModel &m, const LatticeParams &p, int color, int32_t v, int32_t h)
{
    const double e = colorExponent(p.theta[0], p.theta[1], v, h);
    return m.colorTerms ? e + alphaOf(m, p, color) : e;
}

inline bool colorAbsent(const LatticeModel &m, const LatticeParams &p, int color)
{
    return alphaOf(m, p, color) == -std::numeric_limits<double>::infinity();
}

// The raw row of a location: the division and ceil of the host's arithmetic.
inline double rawRow(double location, int64_t width) { return std::ceil(location / static_cast<double>(width)); }

inline int64_t floorDivide(int64_t a, int64_t b) { return a >= 0 ? a / b : -((b - 1 - a) / b); }

// Row and column (1..w) of a cell, in whole-number arithmetic: for a cell
// that is a whole-number location, its raw row.
inline int64_t cellRow(int64_t cell, int64_t width) { return floorDivide(cell - 1, width) + 1; }
inline int64_t cellColumn(int64_t cell, int64_t width) { return cell - width * (cellRow(cell, width) - 1); }

// The exponents of an item's law at counts v, h (q of each), and the scale
// they are kept at. Where the plain exponents are no law (a NaN one, or no
// finite largest: +Inf, or all -Inf) though betaV, betaH and every alpha are
// finite (an alpha of -Inf is a colour of no chance), they overflowed: they
// are kept divided by m, the largest of |betaV|, |betaH| and the finite
// |alpha|, and the law is exp(m (e(c) / m - max e / m)), its limit.
struct LatticeExponents {
    double exponent[maximumColors];
    double scale;  // 1, or m
};

// The largest by a comparison, so that a NaN never is one: gcc 12 for
// aarch64 crashes vectorising fmax in such a loop.
inline double largestExponent(const double *exponent, int q)
{
    double largest = -std::numeric_limits<double>::infinity();
    for (int c = 0; c < q; ++c)
        largest = exponent[c] > largest ? exponent[c] : largest;
    return largest;
}

inline bool shiftable(const double *exponent, int q)
{
    for (int c = 0; c < q; ++c)
        if (std::isnan(exponent[c]))
            return false;
    return std::isfinite(largestExponent(exponent, q));
}

inline LatticeExponents latticeExponents(const LatticeModel &m, const LatticeParams &p, const int32_t *v,
                                         const int32_t *h)
{
    LatticeExponents e;
    e.scale = 1;
    for (int c = 0; c < m.colors; ++c)
        e.exponent[c] = colorExponent(m, p, c + 1, v[c], h[c]);
    double scale = std::fmax(std::fabs(p.theta[0]), std::fabs(p.theta[1]));
    bool finite = std::isfinite(scale);
    for (int c = 2; m.colorTerms && c <= m.colors; ++c) {
        const double alpha = alphaOf(m, p, c);
        finite = finite && (std::isfinite(alpha) || alpha == -std::numeric_limits<double>::infinity());
        scale = std::isfinite(alpha) ? std::fmax(scale, std::fabs(alpha)) : scale;
    }
    if (shiftable(e.exponent, m.colors) || !finite)
        return e;
    e.scale = scale;
    for (int c = 0; c < m.colors; ++c) {
        e.exponent[c] = colorExponent(p.theta[0] / scale, p.theta[1] / scale, v[c], h[c]);
        if (m.colorTerms)
            e.exponent[c] = e.exponent[c] + alphaOf(m, p, c + 1) / scale;
    }
    return e;
}

// weight[c] = exp(scale (exponent[c] - largest)); their total, in colour
// order. A scale of 1 gives the bits of exp(e(c) - largest).
inline double shiftedWeights(const double *exponent, int q, double scale, double largest, double *weight)
{
    double total = 0.0;
    for (int c = 0; c < q; ++c) {
        weight[c] = std::exp(scale * (exponent[c] - largest));
        total += weight[c];
    }
    return total;
}
