// Each of sixteen lanes runs its row's chain over all d items in one loop, so
// their multiplications overlap. A bit per lane and item says which factor
// the lane takes; items no row of the group holds take base in every lane.
#include "held_products.h"

#include "item_index.h"

#include <algorithm>

namespace {

const int lanes = 16;

// The held bits of the current group, and the items they are set for.
struct Held {
    int64_t *touched;
    uint16_t *bits;  // bit r: row r of the group holds the item
    int64_t count;
};

// A group of sixteen rows touches at most this many items.
int64_t touchedItems(int64_t items, int64_t cols) { return std::min(items, lanes * cols); }

// Each worker has heldExtraBytes of f.extra to itself.
Held heldOf(const ItemFactors &f, int64_t cols, int worker)
{
    char *own = static_cast<char *>(f.extra) + static_cast<size_t>(worker) * heldExtraBytes(f.items, cols);
    auto *touched = reinterpret_cast<int64_t *>(own);
    auto *bits = reinterpret_cast<uint16_t *>(touched + touchedItems(f.items, cols));
    std::fill_n(bits, f.items, uint16_t{0});
    return {touched, bits, 0};
}

// Each row of the group holds the items its entries name (once, however
// often it names one); its exponent counts those items' gains.
template <typename T>
void holdItems(const T *group, int64_t rows, int64_t cols, int count, const ItemFactors &f, Held &h,
               int64_t *exponent)
{
    std::fill_n(exponent, lanes, f.baseExponent);
    for (int64_t t = 0; t < cols; ++t) {
        const T *column = group + t * rows;
        for (int r = 0; r < count; ++r) {
            const int64_t j = itemIndex(column[r], f.items);
            if (j < 0 || (h.bits[j] >> r & 1))
                continue;
            if (!h.bits[j])
                h.touched[h.count++] = j;
            h.bits[j] = static_cast<uint16_t>(h.bits[j] | 1u << r);
            exponent[r] += f.gain[j];
        }
    }
}

void releaseItems(Held &h)
{
    for (int64_t i = 0; i < h.count; ++i)
        h.bits[h.touched[i]] = 0;
    h.count = 0;
}

// Items [from, to) of every lane.
void multiplyHeld(const ItemFactors &f, const uint16_t *bits, int64_t from, int64_t to, double *mantissa)
{
    double m[lanes];
    std::copy_n(mantissa, lanes, m);
    for (int64_t j = from; j < to; ++j) {
        const unsigned held = bits[j];
        if (!held)
            for (int r = 0; r < lanes; ++r)
                m[r] *= f.base[j];
        else
            for (int r = 0; r < lanes; ++r)
                m[r] *= held >> r & 1 ? f.flip[j] : f.base[j];
    }
    std::copy_n(m, lanes, mantissa);
}

void multiplyItems(const ItemFactors &f, const Held &h, double *mantissa, int64_t *exponent)
{
    for (int64_t j = 0; j < f.items; j += liftEvery) {
        const int64_t end = std::min(f.items, j + liftEvery);
        multiplyHeld(f, h.bits, j, end, mantissa);
        if (checksAfter(end - 1, f.items))
            for (int r = 0; r < lanes; ++r)
                liftSmall(mantissa[r], exponent[r]);
    }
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
    Held h = heldOf(f, cols, worker);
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

// 8-byte multiples, so that every worker's share stays aligned.
size_t heldExtraBytes(int64_t items, int64_t cols)
{
    const size_t bytes = static_cast<size_t>(touchedItems(items, cols)) * sizeof(int64_t) +
                         static_cast<size_t>(items) * sizeof(uint16_t);
    return (bytes + 7) / 8 * 8;
}

void heldChains(const ArrayView &s, int64_t from, int64_t to, const ItemFactors &f, int worker, double *mantissa,
                int64_t *exponent)
{
    visitElements(s, [&](const auto *data) {
        Held h = heldOf(f, s.cols, worker);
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
