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
// most twice the d x d result. The closed form runs over the pairs in the
// order of the items, a tile at a time; the guarded pairs then overwrite
// theirs. The sums run in plain doubles (scaled_sums.h)
// where its checks allow, else on the extended scale.
#include "joint_inclusion.h"

#include "design_items.h"
#include "scaled_sums.h"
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

void wideFreePairs(const SortedItems &s, int64_t d, Scratch scratch, double *pikl)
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
            put(pikl, d, s.place[a], s.place[b], closedForm(s, a, b));  // as closedPairs does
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

// The last partner b > a, in order of the odds, that the closed form would not serve.
int64_t lastGuarded(const SortedItems &s, int64_t a)
{
    for (int64_t b = s.m - 1; b > a; --b)
        if (guarded(s, a, b))
            return b;
    return a;
}

// The closed form for every free pair, both halves, a tile of side x side
// pairs at a time so that both halves are written in runs down columns;
// the guarded pairs' entries are made again after.
void closedPairs(const FreeItems &items, const double *p, const double *pi, int64_t d, double *pikl)
{
    const int64_t m = items.count, side = 32;
    std::vector<double> odds(static_cast<size_t>(m)), share(static_cast<size_t>(m));
    for (int64_t f = 0; f < m; ++f) {
        odds[f] = p[items.index[f]] / (1 - p[items.index[f]]);
        share[f] = pi[items.index[f]];
    }
    double tile[side * side];
    for (int64_t fb = 0; fb < m; fb += side)
        for (int64_t gb = fb; gb < m; gb += side) {
            const int64_t fn = std::min(side, m - fb), gn = std::min(side, m - gb);
            for (int64_t f = 0; f < fn; ++f) {
                const double wf = odds[fb + f], pf = share[fb + f];
                for (int64_t g = 0; g < gn; ++g)
                    tile[f * side + g] = (pf * odds[gb + g] - share[gb + g] * wf) / (odds[gb + g] - wf);
            }
            for (int64_t f = 0; f < fn; ++f) {
                double *column = pikl + d * items.index[fb + f];
                for (int64_t g = fb == gb ? f + 1 : 0; g < gn; ++g)
                    column[items.index[gb + g]] = tile[f * side + g];
            }
            for (int64_t g = 0; g < gn; ++g) {
                double *column = pikl + d * items.index[gb + g];
                for (int64_t f = 0; f < (fb == gb ? g : fn); ++f)
                    column[items.index[fb + f]] = tile[f * side + g];
            }
        }
}

// The guarded pairs in the fast form; false where a check failed, and then
// what it wrote is to be made again.
bool scaledGuardedPairs(const SortedItems &s, int64_t d, Scratch scratch, double *pikl)
{
    const int64_t m = s.m, k = s.k;
    const size_t width = static_cast<size_t>(k + 1);
    const size_t bytes = sizeof(ScaledOdds) * static_cast<size_t>(m) + sizeof(double) * width * (2 * static_cast<size_t>(m + 1) + 9);
    void *memory = scratch.take(bytes, "Cannot get memory for the sums.");
    ScaledOdds *odds = static_cast<ScaledOdds *>(memory);
    double *suffixM = reinterpret_cast<double *>(odds + m), *suffixE = suffixM + width * (m + 1);
    ScaledRow run, prefix, between;
    ScaledRow *rows[] = {&run, &prefix, &between};
    double *next = suffixE + width * (m + 1);
    for (ScaledRow *row : rows) {
        row->m = next;
        row->e = next + width;
        row->g = next + 2 * width;
        row->k = k;
        next += 3 * width;
    }
    bool fine = scaledOddsOfWide(s.wide.data(), m, odds);
    if (fine) {
        // suffix + r width: the product over the sorted items from r on.
        scaledSetOne(run);
        scaledStore(run, suffixM + m * width, suffixE + m * width);
        for (int64_t r = m - 1; r >= 0; --r) {
            scaledTimesItem(run, odds[r]);
            scaledStore(run, suffixM + r * width, suffixE + r * width);
        }
        fine = scaledRenormalise(run);
    }
    const ScaledValue total = {suffixM[k], suffixE[k]};
    if (fine)
        scaledSetOne(prefix);
    for (int64_t a = 0; fine && a < m; ++a) {
        const int64_t last = lastGuarded(s, a);
        if (last > a) {
            scaledLoad(between, prefix.m, prefix.e, prefix.live);
            for (int64_t b = a + 1; b <= last; ++b) {
                const size_t at = static_cast<size_t>(b + 1) * width;
                const ScaledValue sum = scaledCoefficient(between.m, between.e, between.live, suffixM + at, suffixE + at,
                                                          std::min(m - 1 - b, k), k - 2);
                put(pikl, d, s.place[a], s.place[b], scaledRatio(scaledTimes(scaledTimes(sum, odds[a]), odds[b]), total));
                scaledTimesItem(between, odds[b]);
            }
            fine = scaledRenormalise(between);
        }
        scaledTimesItem(prefix, odds[a]);
    }
    fine = fine && scaledRenormalise(prefix);
    scratch.release(memory);
    return fine;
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
    if (items.size >= 2 && items.count >= 2) {
        const SortedItems sorted = sortedByOdds(items, p, pi);
        closedPairs(items, p, pi, d, pikl);
        if (!scaledGuardedPairs(sorted, d, scratch, pikl))
            wideFreePairs(sorted, d, scratch, pikl);
    }
    releaseFree(items, scratch);
}
