// The field model on a grid of any width w, with q colours and optional
// colour terms: its facts, written once for the kernels of the lattice.
//
// Cell x (the rounded location) lies in row ceil(x / w); an item's raw row
// is ceil(location / w) of its raw location. Item t is a vertical neighbour
// of item s when their cells are w apart, and a horizontal one when they
// are 1 apart and their raw rows agree: Calvetta's rule with 4 replaced by
// w. (At w = 1 an item one cell over in the same raw row is both; items of
// whole-number locations then have no horizontal neighbours.) The exponent
// of colour c is
//   e(c) = betaV V(c) + betaH H(c)  (+ alpha_c with colour terms, alpha_1 = 0),
// so that theta = [betaV betaH] without colour terms and [betaV betaH
// alpha_2 .. alpha_q] with them. A colour of alpha -Inf has no chance.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The most colours the lattice's kernels take: a pattern of counts is then
// 128 bytes, and the dense grid's codes fit a table of 400 000.
constexpr int maximumColors = 16;
constexpr int maximumParameters = maximumColors + 1;

struct LatticeModel {
    int64_t width = 4;
    int colors = 7;
    bool colorTerms = false;
};

inline int parameterCount(const LatticeModel &m) { return m.colorTerms ? m.colors + 1 : 2; }

// Calvetta's own grid: 4 wide, 7 colours, no colour terms.
inline bool isCalvettaModel(const LatticeModel &m) { return m.width == 4 && m.colors == 7 && !m.colorTerms; }

struct LatticeParams {
    double theta[maximumParameters];  // parameterCount of them are read
};

inline double alphaOf(const LatticeModel &m, const LatticeParams &p, int color)
{
    return m.colorTerms && color > 1 ? p.theta[color] : 0.0;
}

// Colours 1..q are counted and have a weight; any other rounds to nothing.
inline bool isLatticeColor(const LatticeModel &m, int32_t color) { return color >= 1 && color <= m.colors; }

// The exponent of colour c (1..q) at counts v, h. Without colour terms
// nothing is added: -0.0 stays -0.0, as Calvetta's exponent.
inline double colorExponent(const LatticeModel &m, const LatticeParams &p, int color, double v, double h)
{
    const double e = p.theta[0] * v + p.theta[1] * h;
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
