// Design. The pairs are taken a run of leaves at a time: the product of the
// other leaves comes from the tree in a few products of rows, then two walks
// over the run's items, at O(k) an item: one from its end that keeps the
// product after each b asked for, one from its start that carries the
// product before each a and, from there, between a and each of its
// partners. The kept products are rows of k - 1 coefficients; where they
// would pass 128 MB, the b are taken a batch at a time, a pair of walks
// each. The walks run in plain doubles (scaled_sums.h) where their checks
// allow, else again on the extended scale: one algorithm, two arithmetics.
#include "pair_sums.h"

#include "symmetric_sums.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const size_t keptBytes = size_t(1) << 27;

// The pairs of one run of leaves whose b lie in one batch.
struct Batch {
    const PairAt *begin, *end;  // sorted by a, then b
    std::vector<int64_t> bs;    // the b asked for, increasing
    int64_t from, to;           // the run's items
};

struct ScaledArithmetic {
    using Row = ScaledRow;
    size_t width;
    int64_t k;
    double *memory;  // three working rows, then the kept products
    bool fine = true;
    Row rowAt(int slot)
    {
        double *next = memory + 3 * width * static_cast<size_t>(slot);
        return scaledRowAt(next, width, k);
    }
    double *kept(size_t slot) { return memory + 9 * width + 2 * width * slot; }
    void setOne(Row &row) { scaledSetOne(row); }
    void load(Row &row, const double *m, const double *e, int64_t live) { scaledLoad(row, m, e, live); }
    void copy(Row &to, const Row &from) { scaledLoad(to, from.m, from.e, from.live); }
    void times(Row &row, double w)
    {
        if (!(w >= 0x1p-1022 && w <= 0x1p60))
            fine = false;
        else
            scaledTimesItem(row, scaledOddsOf(w));
    }
    void keep(Row &row, size_t slot, int64_t &live)
    {
        fine = scaledRenormalise(row) && fine;
        scaledStore(row, kept(slot), kept(slot) + width);
        live = row.live;
    }
    ScaledValue coefficient(Row &row, size_t slot, int64_t live)
    {
        fine = scaledRenormalise(row) && fine;
        return scaledCoefficient(row.m, row.e, row.live, kept(slot), kept(slot) + width, live, k);
    }
};

struct WideArithmetic {
    struct Row {
        Wide *c;
        int64_t live;
    };
    size_t width;
    int64_t k;
    Wide *memory;
    bool fine = true;
    Row rowAt(int slot) { return {memory + width * static_cast<size_t>(slot), 0}; }
    Wide *kept(size_t slot) { return memory + 3 * width + width * slot; }
    void setOne(Row &row)
    {
        productOfItems(row.c, k, nullptr, 0);
        row.live = 0;
    }
    // m 2^e for each coefficient, as m 2^(e - 128 s) 2^(128 s).
    void load(Row &row, const double *m, const double *e, int64_t live)
    {
        setOne(row);
        for (int64_t t = 0; t <= live; ++t) {
            const double s = std::floor(e[t] / 128);
            row.c[t] = wideNormal(std::ldexp(m[t], static_cast<int>(e[t] - 128 * s)), static_cast<int64_t>(s));
        }
        row.live = live;
    }
    void copy(Row &to, const Row &from)
    {
        std::memcpy(to.c, from.c, sizeof(Wide) * width);
        to.live = from.live;
    }
    void times(Row &row, double w)
    {
        row.live = std::min(row.live + 1, k);
        timesItem(row.c, row.live, wideOf(w));
    }
    void keep(Row &row, size_t slot, int64_t &live)
    {
        std::memcpy(kept(slot), row.c, sizeof(Wide) * width);
        live = row.live;
    }
    ScaledValue coefficient(Row &row, size_t slot, int64_t)
    {
        const Wide sum = coefficientOfProduct(row.c, kept(slot), k);
        return {sum.m, static_cast<double>(sum.s) * 128};
    }
};

// The pairs of one batch; false where a check of the fast form failed.
template <typename Arithmetic>
bool walkBatch(Arithmetic &arith, const Batch &batch, const double *odds, const double *outsideM,
               const double *outsideE, int64_t outsideLive, ScaledValue total, PairAt *values)
{
    auto run = arith.rowAt(0), prefix = arith.rowAt(1), between = arith.rowAt(2);
    std::vector<int64_t> keptLive(batch.bs.size());
    // From the end: the product of the run's items after each b.
    arith.setOne(run);
    size_t slot = batch.bs.size();
    for (int64_t x = batch.to - 1; slot > 0 && x >= batch.bs.front(); --x) {
        if (x == batch.bs[slot - 1]) {
            --slot;
            arith.keep(run, slot, keptLive[slot]);
        }
        arith.times(run, odds[x]);
    }
    // From the start: outside times the items before a, then between a and b.
    arith.load(prefix, outsideM, outsideE, outsideLive);
    const PairAt *pair = batch.begin;
    for (int64_t x = batch.from; pair < batch.end; ++x) {
        if (x == pair->a) {
            arith.copy(between, prefix);
            for (int64_t y = x + 1; pair < batch.end && pair->a == x; ++y) {
                if (y == pair->b) {
                    const size_t at =
                        static_cast<size_t>(std::lower_bound(batch.bs.begin(), batch.bs.end(), y) - batch.bs.begin());
                    const ScaledValue sum = arith.coefficient(between, at, keptLive[at]);
                    values[pair - batch.begin].value =
                        scaledRatio(scaledTimes(scaledTimes(sum, scaledOddsOf(odds[x])), scaledOddsOf(odds[y])), total);
                    ++pair;
                }
                arith.times(between, odds[y]);
            }
        }
        arith.times(prefix, odds[x]);
    }
    return arith.fine;
}

int64_t endOfRun(const RowTree &tree, const PairAt *pairs, int64_t from, int64_t count)
{
    int64_t to = from;
    while (to < count && tree.leafOf(pairs[to].a) == tree.leafOf(pairs[from].a) &&
           tree.leafOf(pairs[to].b) == tree.leafOf(pairs[from].b))
        ++to;
    return to;
}

}  // namespace

bool exactPairs(const RowTree &tree, const double *odds, int64_t size, PairAt *pairs, int64_t count, Scratch scratch,
                const Workers &workers)
{
    if (count == 0)
        return true;
    std::sort(pairs, pairs + count, [&](const PairAt &x, const PairAt &y) {
        const int64_t xa = tree.leafOf(x.a), ya = tree.leafOf(y.a), xb = tree.leafOf(x.b), yb = tree.leafOf(y.b);
        return xa != ya ? xa < ya : xb != yb ? xb < yb : x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    const int64_t k = size - 2;
    const size_t width = static_cast<size_t>(k + 1);
    // No more kept rows than there are pairs, nor than fit in keptBytes.
    const size_t perBatch = std::min(static_cast<size_t>(count), std::max<size_t>(1, keptBytes / (sizeof(Wide) * width)));
    const ScaledValue total = {tree.root().m[size], tree.root().e[size]};
    double *outside =
        static_cast<double *>(scratch.take(sizeof(double) * 4 * width, "Cannot get memory for the sums."));
    // Room for the wide form, the larger: three working rows and the kept ones.
    void *memory = scratch.take(sizeof(Wide) * width * (3 + perBatch) + sizeof(double) * 9 * width,
                                "Cannot get memory for the sums.");
    for (int64_t from = 0; from < count;) {
        const int64_t to = endOfRun(tree, pairs, from, count);
        const int64_t first = tree.leafOf(pairs[from].a), last = tree.leafOf(pairs[from].b);
        const int64_t live = rowOutside(tree, first, last, k, workers, outside, outside + width, outside + 2 * width);
        if (pollInterrupt(workers))
            break;
        std::vector<int64_t> bs;
        for (int64_t p = from; p < to; ++p)
            bs.push_back(pairs[p].b);
        std::sort(bs.begin(), bs.end());
        bs.erase(std::unique(bs.begin(), bs.end()), bs.end());
        for (size_t b0 = 0; b0 < bs.size(); b0 += perBatch) {
            const size_t b1 = std::min(bs.size(), b0 + perBatch);
            // The batch's pairs, moved to the front of the run's rest in their order.
            PairAt *begin = pairs + from;
            PairAt *end = std::stable_partition(begin, pairs + to,
                                                [&](const PairAt &p) { return p.b >= bs[b0] && p.b <= bs[b1 - 1]; });
            Batch batch{begin, end, std::vector<int64_t>(bs.begin() + b0, bs.begin() + b1), tree.leafStart(first),
                        tree.leafStart(last + 1)};
            ScaledArithmetic scaled{width, k, static_cast<double *>(memory)};
            if (!walkBatch(scaled, batch, odds, outside, outside + width, live, total, begin)) {
                WideArithmetic wide{width, k, static_cast<Wide *>(memory)};
                walkBatch(wide, batch, odds, outside, outside + width, live, total, begin);
            }
            from += end - begin;
        }
        from = std::max(from, to);
    }
    scratch.release(memory);
    scratch.release(outside);
    return !(pollInterrupt(workers));
}
