// Design. pi of the units asked for comes from inclusionOfFree, as
// inclusionProbabilities makes it for every unit, so that the listed units'
// pi are the same bits as the whole design's. The row is of
// the free units in order of their odds, so that close odds lie in the
// same leaf or the next and the exact route walks few items; it runs past
// the size by max(256, size / 4) coefficients, which the backward sums need
// (their terms fall by about (1 - pi) / pi a step at first).
#include "pair_design.h"

#include "design_items.h"
#include "inclusion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// pi of the needed units, as inclusionProbabilities makes them (the same
// bits), and of the other free units none: NaN, never read. Skipping the
// others' sums took pi at d = 1e5, K = 1e4 from 1.0 s to 0.7 s on 8 threads
// for a tenth of them needed.
void neededPi(const double *p, int64_t d, int64_t k, const int64_t *needed, int64_t count, Scratch scratch,
              const Workers &workers, double *pi)
{
    FreeItems items = freeItemsOf(p, d, k, scratch);
    const size_t free = static_cast<size_t>(std::max<int64_t>(items.count, 1));
    double *shares = static_cast<double *>(scratch.take(2 * free * sizeof(double), "Cannot get memory for the sums."));
    int64_t *slots = static_cast<int64_t *>(scratch.take(free * sizeof(int64_t), "Cannot get memory for the sums."));
    for (int64_t i = 0; i < d; ++i)
        pi[i] = p[i] == 1 ? 1.0 : p[i] == 0 ? 0.0 : NAN;
    for (int64_t r = 0; r < count; ++r)
        pi[needed[r]] = 0;  // a mark: the free ones' pi come below
    for (int64_t f = 0; f < items.count; ++f)
        slots[f] = pi[items.index[f]] == 0 ? f : -1;
    items.piSlot = slots;
    inclusionOfFree(items, scratch, workers, shares, shares + free);
    for (int64_t f = 0; f < items.count; ++f)
        pi[items.index[f]] = slots[f] >= 0 ? shares[f] : NAN;
    for (int64_t i = 0; i < d; ++i)
        if (p[i] == 1 || p[i] == 0)
            pi[i] = p[i];
    scratch.release(slots);
    scratch.release(shares);
    releaseFree(items, scratch);
}

}  // namespace

bool pairDesignOf(const double *p, int64_t d, int64_t k, const int64_t *needed, int64_t count, Scratch scratch,
                  const Workers &workers, PairDesign &design)
{
    design.p = p;
    design.d = d;
    design.k = k;
    const size_t units = static_cast<size_t>(d > 0 ? d : 1);
    design.pi = static_cast<double *>(scratch.take(sizeof(double) * 2 * units, "Cannot get memory for the pairs."));
    design.odds = design.pi + units;
    design.place =
        static_cast<int64_t *>(scratch.take(sizeof(int64_t) * 3 * units, "Cannot get memory for the pairs."));
    design.runStart = design.place + units;
    design.runEnd = design.runStart + units;
    neededPi(p, d, k, needed, count, scratch, workers, design.pi);
    if (pollInterrupt(workers))
        return false;
    int64_t certain = 0;
    design.items = 0;
    for (int64_t i = 0; i < d; ++i) {
        const bool free = p[i] > 0 && p[i] < 1;
        design.odds[i] = free ? p[i] / (1 - p[i]) : 0;
        design.place[i] = free ? design.items++ : -1;
        certain += p[i] == 1;
    }
    design.size = k - certain;
    design.sortedOdds = static_cast<double *>(scratch.take(
        sizeof(double) * static_cast<size_t>(std::max<int64_t>(design.items, 1)), "Cannot get memory for the pairs."));
    // The free units in order of odds, then of unit: runStart serves as the list while it is made.
    int64_t *order = design.runStart;
    for (int64_t i = 0, f = 0; i < d; ++i)
        if (design.place[i] >= 0)
            order[f++] = i;
    std::sort(order, order + design.items, [&](int64_t a, int64_t b) {
        return design.odds[a] < design.odds[b] || (design.odds[a] == design.odds[b] && a < b);
    });
    for (int64_t f = 0; f < design.items; ++f) {
        design.place[order[f]] = f;
        design.sortedOdds[f] = design.odds[order[f]];
    }
    // Runs of equal odds, by place, then back to units.
    std::vector<int64_t> start(static_cast<size_t>(design.items)), end(start.size());
    for (int64_t f = 0; f < design.items; ++f)
        start[f] = f > 0 && design.sortedOdds[f] == design.sortedOdds[f - 1] ? start[f - 1] : f;
    for (int64_t f = design.items - 1; f >= 0; --f)
        end[f] = f + 1 < design.items && start[f + 1] == start[f] ? end[f + 1] : f + 1;
    for (int64_t i = 0; i < d; ++i) {
        const int64_t f = design.place[i];
        design.runStart[i] = f >= 0 ? start[f] : -1;
        design.runEnd[i] = f >= 0 ? end[f] : -1;
    }
    return true;
}

void releasePairDesign(PairDesign &design, Scratch scratch)
{
    scratch.release(design.exact);
    if (design.hasRow)
        releaseRowTree(design.tree, scratch);
    scratch.release(design.sortedOdds);
    scratch.release(design.place);
    scratch.release(design.pi);
    design = PairDesign{};
}

bool closedServes(const PairDesign &design, int64_t i, int64_t j)
{
    return closedFits(design.pi[i] * design.odds[j], design.pi[j] * design.odds[i]);
}

double closedPair(const PairDesign &design, int64_t i, int64_t j)
{
    // Written in the order of odds, as the full matrix's tiles are.
    const int64_t a = design.odds[i] <= design.odds[j] ? i : j, b = a == i ? j : i;
    return (design.pi[a] * design.odds[b] - design.pi[b] * design.odds[a]) / (design.odds[b] - design.odds[a]);
}

SeriesPair seriesOf(const PairDesign &design, int64_t i, int64_t j)
{
    return seriesPair(design.tree.root(), design.size, design.items, design.odds[i], design.odds[j],
                      pairConditionLimit);
}

PairAt exactKey(const PairDesign &design, int64_t i, int64_t j)
{
    if (design.runStart[i] == design.runStart[j])
        return {design.runStart[i], design.runStart[i] + 1, 0};
    const int64_t low = design.place[i] < design.place[j] ? i : j, high = low == i ? j : i;
    return {design.runEnd[low] - 1, design.runStart[high], 0};
}

namespace {

bool isFree(const PairDesign &design, int64_t i) { return design.place[i] >= 0; }

bool keyBefore(const PairAt &x, const PairAt &y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

}  // namespace

bool needsRow(const PairDesign &design, int64_t i, int64_t j)
{
    return i != j && design.size >= 2 && isFree(design, i) && isFree(design, j) && !closedServes(design, i, j);
}

bool rowOf(PairDesign &design, Scratch scratch, const Workers &workers)
{
    if (design.hasRow)
        return true;
    const int64_t top = std::min(design.items, design.size + std::max<int64_t>(256, design.size / 4));
    design.hasRow = true;
    return rowTreeOf(design.sortedOdds, design.items, top, rowLeavesFor(design.items, top), scratch, workers,
                     design.tree);
}

bool exactTableOf(PairDesign &design, const PairAt *keys, int64_t count, Scratch scratch, const Workers &workers)
{
    std::vector<PairAt> distinct(keys, keys + count);
    std::sort(distinct.begin(), distinct.end(), keyBefore);
    distinct.erase(std::unique(distinct.begin(), distinct.end(),
                               [](const PairAt &x, const PairAt &y) { return x.a == y.a && x.b == y.b; }),
                   distinct.end());
    design.exactCount = static_cast<int64_t>(distinct.size());
    if (design.exactCount == 0)
        return true;
    design.exact =
        static_cast<PairAt *>(scratch.take(sizeof(PairAt) * distinct.size(), "Cannot get memory for the pairs."));
    std::copy(distinct.begin(), distinct.end(), design.exact);
    const bool ran =
        exactPairs(design.tree, design.sortedOdds, design.size, design.exact, design.exactCount, scratch, workers);
    std::sort(design.exact, design.exact + design.exactCount, keyBefore);
    return ran;
}

double jointOf(const PairDesign &design, int64_t i, int64_t j)
{
    if (i == j)
        return design.pi[i];
    const double *p = design.p;
    if (p[i] == 0 || p[j] == 0)
        return 0;
    if (p[i] == 1)
        return design.pi[j];
    if (p[j] == 1)
        return design.pi[i];
    if (design.size < 2)
        return 0;
    if (closedServes(design, i, j))
        return closedPair(design, i, j);
    if (design.exactCount > 0) {
        const PairAt key = exactKey(design, i, j);
        const PairAt *end = design.exact + design.exactCount;
        const PairAt *at = std::lower_bound(static_cast<const PairAt *>(design.exact), end, key, keyBefore);
        if (at != end && at->a == key.a && at->b == key.b)
            return at->value;
    }
    return seriesOf(design, i, j).value;
}
