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
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>
#include <thread>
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

// The last partner b > a, in order of the odds, that the closed form would
// not serve: the guarded partners come first (see the design), so the first
// that is not guarded ends them.
int64_t lastGuarded(const SortedItems &s, int64_t a)
{
    int64_t b = a + 1;
    while (b < s.m && guarded(s, a, b))
        ++b;
    return b - 1;
}

// The odds and pi of the free items in their own order, for the closed form.
struct ClosedItems {
    const int64_t *index;
    bool contiguous;  // index[f] = index[0] + f, as where every item is free
    std::vector<double> odds, share;
    int64_t place(int64_t f) const { return contiguous ? index[0] + f : index[f]; }
};

ClosedItems closedItemsOf(const FreeItems &items, const double *p, const double *pi)
{
    ClosedItems c{items.index, items.index[items.count - 1] - items.index[0] == items.count - 1,
                  std::vector<double>(static_cast<size_t>(items.count)), std::vector<double>(static_cast<size_t>(items.count))};
    for (int64_t f = 0; f < items.count; ++f) {
        c.odds[f] = p[items.index[f]] / (1 - p[items.index[f]]);
        c.share[f] = pi[items.index[f]];
    }
    return c;
}

const int64_t tileSide = 32;

// The closed form for the free pairs of items fb.. fb + tileSide - 1 with
// those after them, both halves, a tile of pairs at a time so that both are
// written in runs down columns; the guarded pairs' entries are made again after.
void closedPairs(const ClosedItems &c, int64_t fb, int64_t d, double *pikl)
{
    const int64_t m = static_cast<int64_t>(c.odds.size()), side = tileSide;
    double tile[tileSide * tileSide];
    for (int64_t gb = fb; gb < m; gb += side) {
        const int64_t fn = std::min(side, m - fb), gn = std::min(side, m - gb);
        for (int64_t f = 0; f < fn; ++f) {
            const double wf = c.odds[fb + f], pf = c.share[fb + f];
            for (int64_t g = 0; g < gn; ++g)
                tile[f * side + g] = (pf * c.odds[gb + g] - c.share[gb + g] * wf) / (c.odds[gb + g] - wf);
        }
        for (int64_t f = 0; f < fn; ++f) {
            double *column = pikl + d * c.place(fb + f);
            for (int64_t g = fb == gb ? f + 1 : 0; g < gn; ++g)
                column[c.place(gb + g)] = tile[f * side + g];
        }
        for (int64_t g = 0; g < gn; ++g) {
            double *column = pikl + d * c.place(gb + g);
            for (int64_t f = 0; f < (fb == gb ? g : fn); ++f)
                column[c.place(fb + f)] = tile[f * side + g];
        }
    }
}

// The fast form's stores: the product over the sorted items from each r on
// (suffix), and over those before each chain of chainLength items (front).
struct GuardedStores {
    const SortedItems *s;
    int64_t d, m, k, chains;
    size_t width;
    ScaledOdds *odds;
    double *suffixM, *suffixE, *frontM, *frontE;
    double *pikl;
};

const int64_t chainLength = 16;

struct GuardedRows {
    ScaledRow run, prefix, between;
};

// Task 0 the suffixes, task 1 the fronts (renormalised where each chain
// starts, as guardedChain's prefix is).
bool guardedStores(GuardedStores &g, GuardedRows &rows, int64_t task)
{
    const size_t width = g.width;
    if (task == 0) {
        scaledSetOne(rows.run);
        scaledStore(rows.run, g.suffixM + g.m * width, g.suffixE + g.m * width);
        for (int64_t r = g.m - 1; r >= 0; --r) {
            scaledTimesItem(rows.run, g.odds[r]);
            scaledStore(rows.run, g.suffixM + r * width, g.suffixE + r * width);
        }
        return scaledRenormalise(rows.run);
    }
    scaledSetOne(rows.prefix);
    for (int64_t a = 0; a < g.m; ++a) {
        if (a % chainLength == 0) {
            scaledRenormalise(rows.prefix);
            scaledStore(rows.prefix, g.frontM + (a / chainLength) * width, g.frontE + (a / chainLength) * width);
        }
        scaledTimesItem(rows.prefix, g.odds[a]);
    }
    return scaledRenormalise(rows.prefix);
}

// The guarded pairs (a, b) for the items a of chain c.
bool guardedChain(const GuardedStores &g, GuardedRows &rows, int64_t c)
{
    const SortedItems &s = *g.s;
    const int64_t m = g.m, k = g.k, from = c * chainLength, to = std::min(m, from + chainLength);
    const size_t width = g.width;
    const ScaledValue total = {g.suffixM[k], g.suffixE[k]};
    scaledLoad(rows.prefix, g.frontM + c * width, g.frontE + c * width, std::min(from, k));
    bool fine = true;
    for (int64_t a = from; a < to; ++a) {
        const int64_t last = lastGuarded(s, a);
        if (last > a) {
            scaledLoad(rows.between, rows.prefix.m, rows.prefix.e, rows.prefix.live);
            for (int64_t b = a + 1; b <= last; ++b) {
                const size_t at = static_cast<size_t>(b + 1) * width;
                const ScaledValue sum = scaledCoefficient(rows.between.m, rows.between.e, rows.between.live, g.suffixM + at,
                                                          g.suffixE + at, std::min(m - 1 - b, k), k - 2);
                put(g.pikl, g.d, s.place[a], s.place[b],
                    scaledRatio(scaledTimes(scaledTimes(sum, g.odds[a]), g.odds[b]), total));
                scaledTimesItem(rows.between, g.odds[b]);
            }
            fine = scaledRenormalise(rows.between) && fine;
        }
        scaledTimesItem(rows.prefix, g.odds[a]);
    }
    return scaledRenormalise(rows.prefix) && fine;
}

// The entries no free pair makes: the diagonal, pi_i; where i or j is
// certain, the other's pi; the rest of an item never drawn, 0; and every
// pair where fewer than two free items can be drawn together, 0. Written a
// block of columns a task, beside the free pairs' tasks (their entries are
// disjoint), so that the fresh output's pages are first touched on the
// threads.
struct FixedEntries {
    const double *p, *pi;
    int64_t d;
    bool freePairs;                 // the free pairs' passes run
    std::vector<int64_t> notFree;   // the items with p = 0 or 1
    double *pikl;
};

const int64_t fixedColumns = 64;

FixedEntries fixedEntriesOf(const double *p, const double *pi, int64_t d, bool freePairs, double *pikl)
{
    FixedEntries fixed{p, pi, d, freePairs, {}, pikl};
    for (int64_t i = 0; i < d; ++i)
        if (p[i] == 0 || p[i] == 1)
            fixed.notFree.push_back(i);
    return fixed;
}

double fixedEntry(const FixedEntries &fixed, int64_t i, int64_t j)
{
    if (i == j || fixed.p[i] == 1)
        return fixed.pi[j];
    return fixed.p[j] == 1 ? fixed.pi[i] : 0.0;
}

int64_t fixedTasks(const FixedEntries &fixed) { return (fixed.d + fixedColumns - 1) / fixedColumns; }

void fixedBlock(const FixedEntries &fixed, int64_t task)
{
    const int64_t d = fixed.d;
    for (int64_t j = task * fixedColumns; j < std::min(d, (task + 1) * fixedColumns); ++j) {
        double *column = fixed.pikl + d * j;
        if (!fixed.freePairs || fixed.p[j] == 0 || fixed.p[j] == 1) {
            for (int64_t i = 0; i < d; ++i)
                column[i] = fixedEntry(fixed, i, j);
            continue;
        }
        column[j] = fixed.pi[j];
        for (int64_t i : fixed.notFree)
            column[i] = fixedEntry(fixed, i, j);
    }
}

// Every free pair: the closed form for all, then the guarded pairs in the
// fast form, on up to workers.threads threads (the same steps for any
// number). False where a check failed, and then the guarded pairs are to be
// made again; also false where the call was interrupted.
bool scaledFreePairs(const SortedItems &s, const ClosedItems &c, const FixedEntries &fixed, Scratch scratch,
                     const Workers &workers)
{
    const int64_t d = fixed.d;
    double *pikl = fixed.pikl;
    GuardedStores g;
    g.s = &s;
    g.d = d;
    g.m = s.m;
    g.k = s.k;
    g.chains = (g.m + chainLength - 1) / chainLength;
    g.width = static_cast<size_t>(g.k + 1);
    g.pikl = pikl;
    const int64_t tiles = (g.m + tileSide - 1) / tileSide;
    // A thread for each 2^17 entries at most: starting one costs about 45 us
    // here, more than a share of fewer entries saves, and the guarded chains
    // share those threads rather than start their own.
    const int threads = static_cast<int>(
        std::min<int64_t>(threadsFor(workers, std::max(tiles, g.chains), d * d * 8), std::max<int64_t>(1, d * d >> 17)));
    const size_t width = g.width;
    const size_t doubles =
        width * (2 * static_cast<size_t>(g.m + 1) + 2 * static_cast<size_t>(g.chains) + 9 * static_cast<size_t>(threads));
    void *memory = scratch.take(sizeof(ScaledOdds) * static_cast<size_t>(g.m) + sizeof(double) * doubles,
                                "Cannot get memory for the sums.");
    g.odds = static_cast<ScaledOdds *>(memory);
    g.suffixM = reinterpret_cast<double *>(g.odds + g.m);
    g.suffixE = g.suffixM + width * (g.m + 1);
    g.frontM = g.suffixE + width * (g.m + 1);
    g.frontE = g.frontM + width * g.chains;
    double *next = g.frontE + width * g.chains;
    GuardedRows rows[maximumWorkers];
    for (int w = 0; w < threads; ++w) {
        rows[w].run = scaledRowAt(next, width, g.k);
        rows[w].prefix = scaledRowAt(next, width, g.k);
        rows[w].between = scaledRowAt(next, width, g.k);
    }
    std::vector<char> fine(static_cast<size_t>(g.chains) + 2, 0);
    const bool convertible = scaledOddsOfWide(s.wide.data(), g.m, g.odds);
    // Tasks in this order: the two stores, the tiles, the fixed blocks, the
    // chains. A chain reads the stores and overwrites entries of the tiles,
    // so it waits until those have finished; they were all taken before it,
    // so the wait ends.
    const int64_t before = 2 + tiles, chainsFrom = before + fixedTasks(fixed);
    std::atomic<int64_t> settled{0};
    const bool ran = runTasks(workers, threads, chainsFrom + g.chains, [&](int64_t t, int w) {
        if (t >= chainsFrom) {
            while (settled.load(std::memory_order_acquire) < before)
                std::this_thread::yield();
            if (fine[0] && fine[1])
                fine[static_cast<size_t>(t - chainsFrom) + 2] = guardedChain(g, rows[w], t - chainsFrom);
            return;
        }
        if (t >= before)
            fixedBlock(fixed, t - before);
        else if (t >= 2)
            closedPairs(c, (t - 2) * tileSide, d, pikl);
        else if (convertible)
            fine[static_cast<size_t>(t)] = guardedStores(g, rows[w], t);
        if (t < before)
            settled.fetch_add(1, std::memory_order_release);
    });
    scratch.release(memory);
    return !ran || std::all_of(fine.begin(), fine.end(), [](char f) { return f != 0; });
}

}  // namespace

void jointInclusion(const double *p, int64_t d, int64_t k, const double *pi, Scratch scratch, double *pikl)
{
    jointInclusion(p, d, k, pi, scratch, Workers{}, pikl);
}

void jointInclusion(const double *p, int64_t d, int64_t k, const double *pi, Scratch scratch, const Workers &workers,
                    double *pikl)
{
    FreeItems items = freeItemsOf(p, d, k, scratch);
    const bool freePairs = items.size >= 2 && items.count >= 2;
    const FixedEntries fixed = fixedEntriesOf(p, pi, d, freePairs, pikl);
    if (freePairs) {
        const SortedItems sorted = sortedByOdds(items, p, pi);
        if (!scaledFreePairs(sorted, closedItemsOf(items, p, pi), fixed, scratch, workers))
            wideFreePairs(sorted, d, scratch, pikl);
    } else {
        const int threads = threadsFor(workers, fixedTasks(fixed), d * d * 8);
        runTasks(workers, threads, fixedTasks(fixed), [&](int64_t t, int) { fixedBlock(fixed, t); });
    }
    releaseFree(items, scratch);
}
