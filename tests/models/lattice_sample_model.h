// The Gibbs sampler of the field model on a grid of any width, with any
// number of colours and colour terms, written as plainly as it is defined
// (lattice_model.h's counts): the update classes found from every pair of
// items, each class drawn item by item, the draw of item s in sweep k keyed
// by (seed, firstSweep + k, s) through the counter-based generator.
//
// The weights: W(c) = exp(e(c)), Z their sum in colour order (a colour of
// alpha -Inf has weight 0). Where Z is not between the least normal number
// and infinity, W(c) = exp(scale (e(c) - max e)), the exponents as
// lattice_model::exponents keeps them (the law's limit where they overflow).
// The colour is the least c with u Z < W(1) + .. + W(c), or the last of
// nonzero weight should rounding leave none.
#pragma once

#include "counter_random.h"
#include "lattice_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace lattice_sample_model {

using lattice_model::Params;
using lattice_model::rounded;
using lattice_model::Lattice;

inline bool neighbours(const Lattice &lattice, const double *loc, int64_t s, int64_t t)
{
    const lattice_model::Relation r = lattice_model::relation(lattice, loc, s, t);
    return r.vertical || r.horizontal;
}

inline int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Parity of row + column of a cell, its row ceil(cell / w).
inline int parity(const Lattice &lattice, int64_t cell)
{
    const int64_t row = floorDiv(cell - 1, lattice.width) + 1;
    const int64_t column = cell - lattice.width * (row - 1);
    return static_cast<int>(((row + column) % 2 + 2) % 2);
}

// Each item's class: the parity where it separates every neighbour pair,
// else each cell in increasing order the lowest class no neighbouring cell
// below it has.
inline std::vector<int> classes(const Lattice &lattice, int64_t n, const double *loc)
{
    std::vector<int> cls(static_cast<size_t>(n));
    bool separates = true;
    for (int64_t s = 0; s < n; ++s) {
        cls[s] = parity(lattice, rounded(loc[s]));
        for (int64_t t = 0; t < n; ++t)
            separates = separates && !(neighbours(lattice, loc, s, t) &&
                                       parity(lattice, rounded(loc[s])) == parity(lattice, rounded(loc[t])));
    }
    if (separates)
        return cls;
    std::map<int64_t, int> cellClass;
    std::vector<int64_t> cells;
    for (int64_t s = 0; s < n; ++s)
        cells.push_back(rounded(loc[s]));
    std::sort(cells.begin(), cells.end());
    for (int64_t cell : cells) {
        if (cellClass.count(cell))
            continue;
        unsigned taken = 0;
        for (int64_t s = 0; s < n; ++s)
            for (int64_t t = 0; t < n; ++t)
                if (rounded(loc[s]) == cell && rounded(loc[t]) < cell && neighbours(lattice, loc, s, t))
                    taken |= 1u << cellClass.at(rounded(loc[t]));
        int lowest = 0;
        while (taken & (1u << lowest))
            ++lowest;
        cellClass[cell] = lowest;
    }
    for (int64_t s = 0; s < n; ++s)
        cls[s] = cellClass.at(rounded(loc[s]));
    return cls;
}

// The weights of item s given the current colours col (w[1..q]), and Z.
inline double weights(const Lattice &lattice, const Params &p, int64_t n, const double *loc, const double *col, int64_t s,
                      double *w)
{
    const int q = lattice.colors;
    std::vector<int32_t> v(q), h(q);
    lattice_model::counts(lattice, n, loc, col, s, v.data(), h.data());
    double z = 0;
    for (int c = 1; c <= q; ++c) {
        w[c] = std::exp(lattice_model::exponent(lattice, p, c, v[c - 1], h[c - 1]));
        z = z + w[c];
    }
    if (z >= std::numeric_limits<double>::min() && z < std::numeric_limits<double>::infinity())
        return z;
    std::vector<double> e(q);
    const double scale = lattice_model::exponents(lattice, p, v.data(), h.data(), e.data());
    double m = -std::numeric_limits<double>::infinity();
    for (int c = 0; c < q; ++c)
        m = e[c] > m ? e[c] : m;
    z = 0;
    for (int c = 1; c <= q; ++c) {
        w[c] = std::exp(scale * (e[c - 1] - m));
        z = z + w[c];
    }
    return z;
}

inline double draw(const Lattice &lattice, const Params &p, int64_t n, const double *loc, const double *col, int64_t s,
                   double u)
{
    std::vector<double> w(static_cast<size_t>(lattice.colors) + 1);
    const double z = weights(lattice, p, n, loc, col, s, w.data());
    double sum = 0;
    int last = 0;
    for (int c = 1; c <= lattice.colors; ++c) {
        sum = sum + w[c];
        if (u * z < sum)
            return c;
        if (w[c] > 0)
            last = c;
    }
    return last;
}

// The colours after the sweeps, rounded (0 for a starting colour not 1..q).
inline std::vector<double> sample(const Lattice &lattice, const Params &p, int64_t n, const double *loc, const double *col0,
                                  uint64_t sweeps, uint64_t seed, uint64_t firstSweep = 0)
{
    std::vector<double> col(static_cast<size_t>(n));
    for (int64_t s = 0; s < n; ++s) {
        const int64_t c = rounded(col0[s]);
        col[s] = lattice_model::isColor(lattice, c) ? static_cast<double>(c) : 0;
    }
    const std::vector<int> cls = classes(lattice, n, loc);
    const int count = n == 0 ? 0 : *std::max_element(cls.begin(), cls.end()) + 1;
    for (uint64_t k = 0; k < sweeps; ++k)
        for (int c = 0; c < count; ++c)
            for (int64_t s = 0; s < n; ++s)
                if (cls[s] == c) {
                    const RandomBlock b = randomBlock(seed, firstSweep + k, static_cast<uint64_t>(s));
                    col[s] = draw(lattice, p, n, loc, col.data(), s, openUniform(b[0], b[1]));
                }
    return col;
}

}  // namespace lattice_sample_model
