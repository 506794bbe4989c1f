// The lattice's cluster update written as plainly as it is defined
// (lattice_clusters.h), over every pair of items: the bonds, the clusters by
// least position, and the clusters' new colours, independently or in turn.
#pragma once

#include "counter_random.h"
#include "lattice_model.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace lattice_cluster_model {

using lattice_model::Params;
using lattice_model::rounded;
using lattice_model::Lattice;

// Climbs to the root without shortening the path. It ends because a root is its own parent and
// merges only hang a larger root under a smaller one, so a root is also the least position of its
// cluster.
inline int64_t rootOf(std::vector<int64_t> &parent, int64_t x)
{
    while (parent[x] != x)
        x = parent[x];
    return x;
}

// Takes two adjacent words of the block keyed by (key, a, b); calls with word 0 and word 2 share a
// block but no words.
inline double uniform(uint64_t key, uint64_t a, uint64_t b, int word)
{
    const RandomBlock r = randomBlock(key, a, b);
    return openUniform(r[word], r[word + 1]);
}

// The least c with u Z < W(1) + .. + W(c), W = exp(e - max e).
inline int drawFrom(const std::vector<double> &e, double u)
{
    // With the largest exponent subtracted, the top weight is exp(0) = 1 and none overflows; an
    // exponent of -Inf gets weight 0.
    double m = -std::numeric_limits<double>::infinity(), z = 0;
    for (double x : e)
        m = x > m ? x : m;
    std::vector<double> w;
    // Last colour of nonzero weight, the answer should rounding leave u Z at or above the full
    // sum.
    int last = 1;
    for (size_t c = 0; c < e.size(); ++c) {
        w.push_back(std::exp(e[c] - m));
        z += w.back();
        if (w.back() > 0)
            last = static_cast<int>(c) + 1;
    }
    double sum = 0;
    for (size_t c = 0; c < w.size(); ++c) {
        sum += w[c];
        // With weights 1/3 and 1, u = 0.5 gives u Z = 0.667: the first sum 0.333 is too small, the
        // second 1.333 passes, so colour 2.
        if (u * z < sum)
            return static_cast<int>(c) + 1;
    }
    return last;
}

// col: the current colours, rounded (0 for none); updated in place.
inline void update(const Lattice &lattice, const Params &p, int64_t n, const double *loc, std::vector<double> &col,
                   uint64_t key)
{
    const double bv = p.theta[0], bh = p.theta[1];
    std::vector<int64_t> parent(static_cast<size_t>(n));
    for (int64_t s = 0; s < n; ++s)
        parent[s] = s;
    for (int64_t a = 0; a < n; ++a)
        for (int64_t b = 0; b < n; ++b) {
            if (col[a] == 0 || col[b] != col[a])
                continue;
            // The signed difference lets a pair match only with a as the lower cell, so its bond
            // is not drawn again when the loops swap the two.
            const int64_t d = rounded(loc[b]) - rounded(loc[a]);
            const bool sameRow = lattice_model::row(lattice, loc[a]) == lattice_model::row(lattice, loc[b]);
            // The bond probability is 1 - exp(-bv), about 0.393 at bv = 0.5; expm1 keeps it
            // accurate for small bv.
            const bool vertical = d == lattice.width && bv > 0 && uniform(key, a, b, 0) < -std::expm1(-bv);
            const bool horizontal = d == 1 && sameRow && bh > 0 && uniform(key, a, b, 2) < -std::expm1(-bh);
            if (vertical || horizontal) {
                const int64_t ra = rootOf(parent, a), rb = rootOf(parent, b);
                if (ra < rb)
                    parent[rb] = ra;
                else if (rb < ra)
                    parent[ra] = rb;
            }
        }
    bool terms = false;
    for (int c = 2; lattice.terms && c <= lattice.colors; ++c)
        terms = terms || p.alpha(lattice, c) != 0;
    // Bonds carry only positive coefficients. A negative one acts between clusters, so their new
    // colours depend on each other.
    const bool negative = bv < 0 || bh < 0;
    // Roots in increasing position: in turn, each given the others as they are.
    std::vector<double> fresh = col;
    for (int64_t r = 0; r < n; ++r) {
        if (col[r] == 0 || rootOf(parent, r) != r)
            continue;
        int64_t size = 0;
        std::vector<int32_t> v(static_cast<size_t>(lattice.colors), 0), h(static_cast<size_t>(lattice.colors), 0);
        for (int64_t x = 0; x < n; ++x) {
            if (col[x] == 0 || rootOf(parent, x) != r)
                continue;
            ++size;
            for (int64_t y = 0; negative && y < n; ++y) {
                if (col[y] == 0 || rootOf(parent, y) == r)
                    continue;
                const lattice_model::Relation rel = lattice_model::relation(lattice, loc, x, y);
                v[static_cast<size_t>(col[y]) - 1] += rel.vertical && bv < 0;
                h[static_cast<size_t>(col[y]) - 1] += rel.horizontal && bh < 0;
            }
        }
        std::vector<double> e(static_cast<size_t>(lattice.colors));
        for (int c = 0; c < lattice.colors; ++c)
            e[c] = (bv < 0 ? bv : 0) * v[c] + (bh < 0 ? bh : 0) * h[c];
        // UINT64_MAX is no item position, so this block is never one used for a bond.
        const double u = uniform(key, UINT64_MAX, static_cast<uint64_t>(r), 0);
        int color;
        if (!negative && !terms) {
            color = 1 + static_cast<int>(std::floor(lattice.colors * u));
        } else {
            for (int c = 0; lattice.terms && c < lattice.colors; ++c) {
                const double alpha = p.alpha(lattice, c + 1);
                // The term counts once per item: 3 items at alpha 0.2 add 0.6.
                e[c] = e[c] + (alpha == -std::numeric_limits<double>::infinity() ? alpha : static_cast<double>(size) * alpha);
            }
            color = drawFrom(e, u);
        }
        for (int64_t x = 0; x < n; ++x)
            if (col[x] != 0 && rootOf(parent, x) == r)
                (negative ? col : fresh)[x] = color;
    }
    // In the negative case fresh still holds the starting colours, and copying it would undo the
    // update.
    if (!negative)
        col = fresh;
}

}  // namespace lattice_cluster_model
