// The Gibbs sampler written as plainly as it is defined, over calvetta_model's
// rounding and counts: the update classes found from every pair of items,
// and each class drawn item by item from the weights, with the draws keyed
// by seed, sweep and item through the counter-based generator.
#pragma once

#include "calvetta_loglik_model.h"
#include "calvetta_model.h"
#include "counter_random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace calvetta_sample_model {

using calvetta_model::rounded;

inline bool neighbours(const double *loc, int64_t s, int64_t t)
{
    const int64_t cs = rounded(loc[s]), ct = rounded(loc[t]);
    const bool sameRow = std::ceil(loc[s] / 4) == std::ceil(loc[t] / 4);
    return cs - ct == 4 || ct - cs == 4 || ((cs - ct == 1 || ct - cs == 1) && sameRow);
}

// Parity of row + column of a cell, its row ceil(cell / 4).
inline int parity(int64_t cell)
{
    const int64_t row = static_cast<int64_t>(std::ceil(static_cast<double>(cell) / 4));
    const int64_t column = cell - 4 * (row - 1);
    return static_cast<int>(((row + column) % 2 + 2) % 2);
}

// Each item's class: the parity where it separates every neighbour pair,
// else each cell in increasing order the lowest class no neighbouring cell
// below it has.
inline std::vector<int> classes(int64_t n, const double *loc)
{
    std::vector<int> cls(static_cast<size_t>(n));
    bool separates = true;
    for (int64_t s = 0; s < n; ++s) {
        cls[s] = parity(rounded(loc[s]));
        for (int64_t t = 0; t < n; ++t)
            separates = separates && !(neighbours(loc, s, t) && parity(rounded(loc[s])) == parity(rounded(loc[t])));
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
                if (rounded(loc[s]) == cell && rounded(loc[t]) < cell && neighbours(loc, s, t))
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

// Item s's new color from the current colors col and its uniform u: the
// least c with u z below the running sum of the weights.
inline double draw(double bv, double bh, int64_t n, const double *loc, const double *col, int64_t s, double u)
{
    double a[8], w[8];
    double z = calvetta_model::weights(bv, bh, n, loc, col, s, a, w);
    // A total below the least normal number, whose weights have lost their
    // precision, or one out of range still: the law with the largest
    // exponent out, or where the exponents have no finite largest (or a
    // NaN) its limit, exponents scaled by 1 / m.
    if (!(z >= std::numeric_limits<double>::min() && z < std::numeric_limits<double>::infinity())) {
        int32_t v[7], h[7];
        for (int c = 1; c <= 7; ++c)
            calvetta_model::counts(n, loc, col, s, c, &v[c - 1], &h[c - 1]);
        double d[7];
        z = calvetta_loglik_model::shiftedExponents(bv, bh, v, h, d);
        for (int c = 1; c <= 7; ++c)
            w[c] = std::exp(d[c - 1]);
    }
    double sum = 0;
    int last = 0;
    for (int c = 1; c <= 7; ++c) {
        sum = sum + w[c];
        if (u * z < sum)
            return c;
        if (w[c] > 0)
            last = c;
    }
    return last;
}

// Sweep k of the current colors col (rounded, 0 for none), keyed by seed.
inline void sweep(double bv, double bh, int64_t n, const double *loc, std::vector<double> &col, uint64_t k,
                  uint64_t seed)
{
    const std::vector<int> cls = classes(n, loc);
    const int count = n == 0 ? 0 : *std::max_element(cls.begin(), cls.end()) + 1;
    for (int c = 0; c < count; ++c)
        for (int64_t s = 0; s < n; ++s)
            if (cls[s] == c) {
                const RandomBlock b = randomBlock(seed, k, static_cast<uint64_t>(s));
                col[s] = draw(bv, bh, n, loc, col.data(), s, openUniform(b[0], b[1]));
            }
}

// The colors after the sweeps, rounded (0 for a starting color not 1..7).
inline std::vector<double> sample(double bv, double bh, int64_t n, const double *loc, const double *col0,
                                  uint64_t sweeps, uint64_t seed)
{
    std::vector<double> col(static_cast<size_t>(n));
    for (int64_t s = 0; s < n; ++s) {
        const int64_t c = rounded(col0[s]);
        col[s] = c >= 1 && c <= 7 ? static_cast<double>(c) : 0;
    }
    for (uint64_t k = 0; k < sweeps; ++k)
        sweep(bv, bh, n, loc, col, k, seed);
    return col;
}

}  // namespace calvetta_sample_model
