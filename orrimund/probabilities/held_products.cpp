// Each of sixteen lanes runs its row's chain over all d items in one loop, so
// their multiplications overlap, two lanes to a pair. A bit per lane and item
// says which factor the lane takes; items no row of the group holds take base
// in every lane, and outside the span of the held items they need no look.
#include "held_products.h"

#include "double_pairs.h"
#include "item_index.h"

#include <algorithm>
#include <cstdint>

namespace {

const int lanes = 16;
static_assert(lanes == 2 * lanePairs, "a lane to each half of a pair");

// The held bits of the current group; items [low, high) span those set.
struct Held {
    uint16_t *bits;  // bit r: row r of the group holds the item
    int64_t low;
    int64_t high;
};

// Each worker has heldExtraBytes of f.extra to itself; with no items there
// is no extra, and no bits to hold.
Held heldOf(const ItemFactors &f, int worker)
{
    if (f.items == 0)
        return {nullptr, INT64_MAX, 0};
    char *own = static_cast<char *>(f.extra) + static_cast<size_t>(worker) * heldExtraBytes(f.items);
    auto *bits = reinterpret_cast<uint16_t *>(own);
    std::fill_n(bits, f.items, uint16_t{0});
    return {bits, INT64_MAX, 0};
}

// Rows [r, end) of a column, all naming item j: each holds it, unless it
// already does through an earlier column. One load and store of j's bits a
// run, not a chain of them through memory.
void holdRun(int64_t j, int r, int end, const ItemFactors &f, Held &h, int64_t *exponent)
{
    const unsigned prior = h.bits[j];
    const int64_t gain = f.gain[j];
    unsigned added = 0;
    for (; r < end; ++r)
        if (!(prior >> r & 1)) {
            added |= 1u << r;
            exponent[r] += gain;
        }
    h.bits[j] = static_cast<uint16_t>(prior | added);
    h.low = std::min(h.low, j);
    h.high = std::max(h.high, j + 1);
}

// Each row of the group holds the items its entries name (once, however
// often it names one); its exponent counts those items' gains. Neighbouring
// rows of a column often name the same item, equal values the same one.
template <typename T>
void holdItems(const T *group, int64_t rows, int64_t cols, int count, const ItemFactors &f, Held &h,
               int64_t *exponent)
{
    std::fill_n(exponent, lanes, f.baseExponent);
    for (int64_t t = 0; t < cols; ++t) {
        const T *column = group + t * rows;
        for (int r = 0; r < count;) {
            int end = r + 1;
            while (end < count && column[end] == column[r])
                ++end;
            const int64_t j = itemIndex(column[r], f.items);
            if (j >= 0)
                holdRun(j, r, end, f, h, exponent);
            r = end;
        }
    }
}

void releaseItems(Held &h)
{
    if (h.low < h.high)
        std::fill(h.bits + h.low, h.bits + h.high, uint16_t{0});
    h.low = INT64_MAX;
    h.high = 0;
}

// Items [from, to) of every lane, each lane's factor by its bit; where no
// lane holds the item, base in every lane.
void multiplyHeld(const ItemFactors &f, const uint16_t *bits, int64_t from, int64_t to, DoublePair *m)
{
    for (int64_t j = from; j < to; ++j) {
        const unsigned held = bits[j];
        const DoublePair base = pairOf(f.base[j]);
        if (!held) {
            for (int i = 0; i < lanePairs; ++i)
                m[i] *= base;
            continue;
        }
        const DoublePair flip = pairOf(f.flip[j]);
        for (int i = 0; i < lanePairs; ++i)
            m[i] *= whereBits(held >> 2 * i, flip, base);
    }
}

void liftLanes(DoublePair *m, int64_t *exponent)
{
    double mantissa[lanes];
    fromPairs(m, mantissa);
    for (int r = 0; r < lanes; ++r)
        liftSmall(mantissa[r], exponent[r]);
    toPairs(mantissa, m);
}

void multiplyItems(const ItemFactors &f, const Held &h, double *mantissa, int64_t *exponent)
{
    DoublePair m[lanePairs];
    toPairs(mantissa, m);
    for (int64_t j = 0; j < f.items; j += liftEvery) {
        const int64_t end = std::min(f.items, j + liftEvery);
        const int64_t low = std::clamp(h.low, j, end), high = std::clamp(h.high, low, end);
        multiplyEvery(f.base, j, low, m);
        multiplyHeld(f, h.bits, low, high, m);
        multiplyEvery(f.base, high, end, m);
        if (checksAfter(end - 1, f.items))
            liftLanes(m, exponent);
    }
    fromPairs(m, mantissa);
}

// The chains of the count <= 16 rows from first.
template <typename T>
void groupChains(const T *s, int64_t rows, int64_t cols, int64_t first, int count, const ItemFactors &f, Held &h,
                 double *mantissa, int64_t *exponent)
{
    std::fill_n(mantissa, lanes, 1.0);
    holdItems(s + first, rows, cols, count, f, h, exponent);
    multiplyItems(f, h, mantissa, exponent);
    releaseItems(h);
}

// Rows [from, to), from a multiple of the lanes.
template <typename T>
void groupProducts(const T *s, int64_t rows, int64_t cols, int64_t from, int64_t to, const ItemFactors &f,
                   int worker, ScaledRows &out)
{
    Held h = heldOf(f, worker);
    for (int64_t first = from; first < to; first += lanes) {
        const int count = static_cast<int>(std::min<int64_t>(lanes, to - first));
        double mantissa[lanes];
        int64_t exponent[lanes];
        groupChains(s, rows, cols, first, count, f, h, mantissa, exponent);
        int64_t row[lanes];
        for (int r = 0; r < lanes; ++r)
            row[r] = first + r;
        putRows(out, row, mantissa, exponent, count);
    }
}

}  // namespace

// Every group writes its bits: a cache line of room past each worker's, in
// 64-byte multiples, keeps the workers off each other's lines, where the
// writes would pass the lines to and fro between cores.
size_t heldExtraBytes(int64_t items)
{
    const size_t line = 64, bytes = static_cast<size_t>(items) * sizeof(uint16_t);
    return (bytes + line - 1) / line * line + line;
}

void heldChains(const ArrayView &s, int64_t from, int64_t to, const ItemFactors &f, int worker, double *mantissa,
                int64_t *exponent)
{
    visitElements(s, [&](const auto *data) {
        Held h = heldOf(f, worker);
        for (int64_t first = from; first < to; first += lanes) {
            const int count = static_cast<int>(std::min<int64_t>(lanes, to - first));
            double m[lanes];
            int64_t e[lanes];
            groupChains(data, s.rows, s.cols, first, count, f, h, m, e);
            std::copy_n(m, count, mantissa + (first - from));
            std::copy_n(e, count, exponent + (first - from));
        }
    });
}

int heldThreads(const ArrayView &s, const Workers &workers)
{
    return threadsFor(workers, (s.rows + heldBlockRows - 1) / heldBlockRows, s.rows * 8);
}

bool heldProducts(const ArrayView &s, const ItemFactors &f, ScaledRows &out, const Workers &workers)
{
    const int threads = heldThreads(s, workers);
    ProductRange ranges[maximumWorkers];
    bool done = true;
    visitElements(s, [&](const auto *data) {
        done = runTasks(workers, threads, (s.rows + heldBlockRows - 1) / heldBlockRows, [&](int64_t b, int worker) {
            ScaledRows part{out.out, out.shift, ranges[worker]};
            const int64_t from = b * heldBlockRows, to = std::min(s.rows, from + heldBlockRows);
            groupProducts(data, s.rows, s.cols, from, to, f, worker, part);
            ranges[worker] = part.range;
        });
    });
    for (int t = 0; t < threads; ++t)
        joinRange(out.range, ranges[t]);
    return done;
}
