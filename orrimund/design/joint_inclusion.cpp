// Design. For free items i and j of odds w_i < w_j the closed form
//   pi_ij = (pi_i w_j - pi_j w_i) / (w_j - w_i)
// costs O(1) a pair, but its numerator cancels as the two terms meet, which
// they do for close odds and, at ties, exactly. It loses log2 of
//   c = (pi_i w_j + pi_j w_i) / |pi_i w_j - pi_j w_i|
// bits to cancellation, about 2 T / |w_j - w_i| with T the odds at which pi
// is 1/2, so for most pairs a few. Where c exceeds 1024 (or the terms are too
// small to compare in double), the pair takes the guarded path instead:
//   pi_ij = w_i w_j e_{k-2}(w without i, j) / e_k(w),
// the sum as coefficient k - 2 of (product over the items before i and
// between i and j) times (product over those after j), positive terms only.
// In order of the odds, the guarded partners of i are the items just after
// it: their ratio of terms only grows with w_j. So the product between i and
// j grows one item at a time along them, and each guarded pair costs O(k);
// the products after each item are kept whole, O(m k) memory, which is at
// most twice the d x d result.
#include "joint_inclusion.h"

#include "design_items.h"
#include "symmetric_sums.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

struct SortedItems {
    int64_t m, k;
    std::vector<int64_t> place;  // in p
    std::vector<double> odds, pi;
    std::vector<Wide> wide;
};

SortedItems sortedByOdds(const FreeItems &items, const double *p, const double *pi)
{
    SortedItems s{items.count, items.size, {}, {}, {}, {}};
    std::vector<int64_t> order(static_cast<size_t>(s.m));
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> odds(order.size());
    for (int64_t f = 0; f < s.m; ++f)
        odds[f] = p[items.index[f]] / (1 - p[items.index[f]]);
    std::stable_sort(order.begin(), order.end(), [&](int64_t a, int64_t b) { return odds[a] < odds[b]; });
    for (int64_t f : order) {
        s.place.push_back(items.index[f]);
        s.odds.push_back(odds[f]);
        s.pi.push_back(pi[items.index[f]]);
        s.wide.push_back(items.odds[f]);
    }
    return s;
}

// The closed form would lose more than 10 bits to cancellation.
bool guarded(const SortedItems &s, int64_t a, int64_t b)
{
    const double x = s.pi[a] * s.odds[b], y = s.pi[b] * s.odds[a];
    if (!(x >= 0x1p-900 && y >= 0x1p-900))
        return true;
    return x + y > 1024 * std::fabs(x - y);
}

double closedForm(const SortedItems &s, int64_t a, int64_t b)
{
    return (s.pi[a] * s.odds[b] - s.pi[b] * s.odds[a]) / (s.odds[b] - s.odds[a]);
}

void put(double *pikl, int64_t d, int64_t i, int64_t j, double value)
{
    pikl[i + d * j] = value;
    pikl[j + d * i] = value;
}

// suffix + r (k + 1) is the product over the sorted items from r on.
void allSuffixes(const SortedItems &s, Wide *suffix)
{
    const int64_t width = s.k + 1;
    productOfItems(suffix + s.m * width, s.k, nullptr, 0);
    for (int64_t r = s.m - 1; r >= 0; --r) {
        std::memcpy(suffix + r * width, suffix + (r + 1) * width, sizeof(Wide) * static_cast<size_t>(width));
        timesItem(suffix + r * width, s.k, s.wide[r]);
    }
}

void freePairs(const SortedItems &s, int64_t d, Scratch scratch, double *pikl)
{
    const int64_t m = s.m, k = s.k, width = k + 1;
    Wide *memory = static_cast<Wide *>(scratch.take(sizeof(Wide) * static_cast<size_t>(width * (m + 3)),
                                                    "Cannot get memory for the sums."));
    Wide *suffix = memory, *prefix = memory + width * (m + 1), *between = prefix + width;
    allSuffixes(s, suffix);
    const Wide total = suffix[k];
    productOfItems(prefix, k, nullptr, 0);
    for (int64_t a = 0; a < m; ++a) {
        int64_t last = a;
        for (int64_t b = m - 1; b > a && last == a; --b)
            if (guarded(s, a, b))
                last = b;
        for (int64_t b = last + 1; b < m; ++b)
            put(pikl, d, s.place[a], s.place[b], closedForm(s, a, b));
        std::memcpy(between, prefix, sizeof(Wide) * static_cast<size_t>(width));
        for (int64_t b = a + 1; b <= last; ++b) {
            const Wide sum = coefficientOfProduct(between, suffix + (b + 1) * width, k - 2);
            put(pikl, d, s.place[a], s.place[b], wideRatio(wideTimes(wideTimes(s.wide[a], s.wide[b]), sum), total));
            timesItem(between, k, s.wide[b]);
        }
        timesItem(prefix, k, s.wide[a]);
    }
    scratch.release(memory);
}

}  // namespace

void jointInclusion(const double *p, int64_t d, int64_t k, const double *pi, Scratch scratch, double *pikl)
{
    for (int64_t i = 0; i < d; ++i) {
        pikl[i + d * i] = pi[i];
        if (p[i] == 1)
            for (int64_t j = 0; j < d; ++j)
                put(pikl, d, i, j, pi[j]);
    }
    FreeItems items = freeItemsOf(p, d, k, scratch);
    if (items.size >= 2 && items.count >= 2)
        freePairs(sortedByOdds(items, p, pi), d, scratch, pikl);
    releaseFree(items, scratch);
}
