// The cluster update written as plainly as it is defined: every agreeing
// neighbour pair of a positive weight bonded by its own draw, clusters as
// the connected sets of bonded items, then each cluster's new color, in
// increasing order of its least input position, uniform or from its law
// given the others across the pairs of negative weight.
#pragma once

#include "calvetta_sample_model.h"
#include "counter_random.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

namespace calvetta_cluster_model {

using calvetta_model::rounded;

struct Pair {
    int64_t first, second;  // first in the cell above or to the left
    bool vertical;
};

// Every neighbour pair once, the items found by cell.
inline std::vector<Pair> pairsOf(int64_t n, const double *loc)
{
    std::map<int64_t, std::vector<int64_t>> byCell;
    for (int64_t s = 0; s < n; ++s)
        byCell[rounded(loc[s])].push_back(s);
    std::vector<Pair> pairs;
    for (int64_t s = 0; s < n; ++s)
        for (int64_t step : {1, 4}) {
            const auto at = byCell.find(rounded(loc[s]) + step);
            if (at == byCell.end())
                continue;
            for (int64_t t : at->second)
                if (calvetta_sample_model::neighbours(loc, s, t))
                    pairs.push_back({s, t, step == 4});
        }
    return pairs;
}

inline int64_t findLabel(std::vector<int64_t> &label, int64_t x)
{
    while (label[x] != x)
        x = label[x];
    return x;
}

// One update of col (rounded colors, 0 for none), keyed by key.
inline void update(double bv, double bh, int64_t n, const double *loc, std::vector<double> &col, uint64_t key)
{
    const std::vector<Pair> pairs = pairsOf(n, loc);
    std::vector<int64_t> label(static_cast<size_t>(n));
    std::iota(label.begin(), label.end(), 0);
    for (const Pair &p : pairs) {
        const double beta = p.vertical ? bv : bh;
        if (!(beta > 0) || col[p.first] == 0 || col[p.first] != col[p.second])
            continue;
        const RandomBlock b = randomBlock(key, static_cast<uint64_t>(p.first), static_cast<uint64_t>(p.second));
        if (openUniform(b[0], b[1]) < 1 - std::exp(-beta)) {
            const int64_t x = findLabel(label, p.first), y = findLabel(label, p.second);
            label[std::max(x, y)] = std::min(x, y);  // a cluster's label: its least position
        }
    }
    std::vector<int64_t> cluster(static_cast<size_t>(n));
    std::vector<std::vector<int64_t>> members(static_cast<size_t>(n));
    std::vector<std::vector<Pair>> pairsAt(static_cast<size_t>(n));  // each item's pairs, itself first
    for (int64_t s = 0; s < n; ++s) {
        cluster[s] = findLabel(label, s);
        members[cluster[s]].push_back(s);
    }
    for (const Pair &p : pairs) {
        pairsAt[p.first].push_back(p);
        pairsAt[p.second].push_back({p.second, p.first, p.vertical});
    }
    for (int64_t m = 0; m < n; ++m) {
        if (cluster[m] != m)
            continue;
        const RandomBlock b = randomBlock(key, UINT64_MAX, static_cast<uint64_t>(m));
        const double u = openUniform(b[0], b[1]);
        double color = 1 + std::floor(7 * u);
        if (bv < 0 || bh < 0) {
            double v[7] = {}, h[7] = {};
            for (int64_t own : members[m])
                for (const Pair &p : pairsAt[own])
                    if (cluster[p.second] != m && col[p.second] != 0)
                        ++(p.vertical ? v : h)[static_cast<int>(col[p.second]) - 1];
            double e[7], top = -std::numeric_limits<double>::infinity(), z = 0, running[7];
            for (int c = 0; c < 7; ++c) {
                e[c] = (bv < 0 ? bv : 0) * v[c] + (bh < 0 ? bh : 0) * h[c];
                top = std::fmax(top, e[c]);
            }
            for (int c = 0; c < 7; ++c) {
                z += std::exp(e[c] - top);
                running[c] = z;
            }
            color = 7;
            for (int c = 6; c >= 0; --c)
                if (u * z < running[c])
                    color = c + 1;
        }
        for (int64_t s : members[m])
            col[s] = color;
    }
}

}  // namespace calvetta_cluster_model
