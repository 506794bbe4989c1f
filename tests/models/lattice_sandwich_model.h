// The block sandwich written as plainly as it is defined: each owned item's
// score x(own) - E x from the plain model, its block by the rule (stripes of
// the rows that hold owned items, B = max(b0, ceil(sqrt(R))) of them, rank r
// of R in stripe floor(r B / R); where R < b0, tiles: row rank times the
// runs a row, ceil(b0 / R) of them, plus the column's rank scaled alike), and
//   V = G / (G - 1) A^-1 M A^-1.
#pragma once

#include "lattice_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace lattice_sandwich_model {

using lattice_model::Params;
using lattice_model::Lattice;

inline int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

struct Sandwich {
    int64_t blocks = 0;
    bool tiles = false;
    std::vector<double> meat;  // k x k
};

// The item's score, k values; ll's gradient is their sum.
inline std::vector<double> score(const Lattice &lattice, const Params &p, int64_t n, const double *loc, const double *col,
                                 int64_t s)
{
    lattice_model::Result one;
    one.g.assign(static_cast<size_t>(lattice.parameters()), 0);
    one.h.assign(static_cast<size_t>(lattice.parameters() * lattice.parameters()), 0);
    lattice_model::addItem(lattice, p, n, loc, col, s, &one);
    return one.g;
}

inline std::map<int64_t, int64_t> ranks(const std::vector<int64_t> &keys)
{
    std::vector<int64_t> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::map<int64_t, int64_t> rank;
    for (size_t r = 0; r < sorted.size(); ++r)
        rank[sorted[r]] = static_cast<int64_t>(r);
    return rank;
}

inline Sandwich meat(const Lattice &lattice, const Params &p, int64_t n, const double *loc, const double *col,
                     const bool *owned = nullptr)
{
    const int k = lattice.parameters();
    const int64_t b0 = std::max(20, 2 * k), w = lattice.width;
    std::vector<int64_t> items, rows, columns;
    for (int64_t s = 0; s < n; ++s)
        if (!owned || owned[s]) {
            const int64_t cell = lattice_model::rounded(loc[s]);
            items.push_back(s);
            rows.push_back(floorDiv(cell - 1, w) + 1);
            columns.push_back(cell - w * floorDiv(cell - 1, w));
        }
    Sandwich out;
    out.meat.assign(static_cast<size_t>(k * k), 0);
    if (items.empty())
        return out;
    const std::map<int64_t, int64_t> rowRank = ranks(rows), columnRank = ranks(columns);
    const int64_t r = static_cast<int64_t>(rowRank.size()), c = static_cast<int64_t>(columnRank.size());
    out.tiles = r < b0;
    const int64_t runs = std::min((b0 + r - 1) / r, c);
    const int64_t stripes = std::min(r, std::max(b0, static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(r))))));
    std::map<int64_t, std::vector<double>> sums;
    for (size_t i = 0; i < items.size(); ++i) {
        const int64_t rank = rowRank.at(rows[i]);
        const int64_t block = out.tiles ? rank * runs + columnRank.at(columns[i]) * runs / c : rank * stripes / r;
        std::vector<double> &sum = sums[block];
        sum.resize(static_cast<size_t>(k), 0);
        const std::vector<double> sc = score(lattice, p, n, loc, col, items[i]);
        for (int j = 0; j < k; ++j)
            sum[j] += sc[j];
    }
    out.blocks = static_cast<int64_t>(sums.size());
    for (const auto &entry : sums)
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i)
                out.meat[i + j * k] += entry.second[i] * entry.second[j];
    return out;
}

}  // namespace lattice_sandwich_model
