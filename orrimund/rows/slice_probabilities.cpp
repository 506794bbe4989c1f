// Where X's items rise, a slice's rows come from Orrimund's walk started at
// each block's first row (unranked), so neighbouring rows share their
// chains; any other X reads the slice's rows from S sixteen at a time. Both
// keep each row's mantissa and exponent to the division by the total.
#include "slice_probabilities.h"

#include "probabilities/held_products.h"
#include "probabilities/item_factors.h"
#include "probabilities/rising_products.h"
#include "ranks/subset_ranks.h"
#include "slice_total.h"

#include <algorithm>

namespace {

// Rows a task, fixed by the slice alone; chains a call, kept on the stack.
const int64_t probabilityBlockRows = int64_t{1} << 13;
const int64_t chainRows = 256;

// Rows a task of the walk: each unranks its own first row and rebuilds its
// chains, O(N K) against the block's O(rows K).
const int64_t walkBlockRows = int64_t{1} << 14;

// With K = N the one row is the total, and P is Orrimund's x / x.
bool onlyRow(const ArrayView &x, const ArrayView &s) { return s.cols == x.count; }

void heldRows(const ArrayView &s, const ArrayView &p, const WideValue *total, Scratch scratch, double *out,
              const Workers &workers)
{
    const int64_t blocks = (s.rows + probabilityBlockRows - 1) / probabilityBlockRows;
    const int threads = threadsFor(workers, blocks, s.rows * static_cast<int64_t>(sizeof(double)));
    ItemFactors f = takeFactors(p, heldExtraBytes(itemCount(p)) * static_cast<size_t>(threads), scratch);
    runTasks(workers, threads, blocks, [&](int64_t b, int worker) {
        const int64_t end = std::min(s.rows, (b + 1) * probabilityBlockRows);
        for (int64_t from = b * probabilityBlockRows; from < end; from += chainRows) {
            const int64_t to = std::min(end, from + chainRows);
            double mantissa[chainRows];
            int64_t exponent[chainRows];
            heldChains(s, from, to, f, worker, mantissa, exponent);
            for (int64_t i = from; i < to; ++i) {
                const WideValue row{mantissa[i - from], exponent[i - from]};
                out[i] = quotientOf(row.mantissa, row.exponent, total ? *total : row);
            }
        }
    });
    releaseFactors(f, scratch);
}

// The walk serves slices of any length where it fits in its depth and the
// count of all rows in 64 bits, which the reversed walk's row numbers need.
bool walksSlice(const ArrayView &x, const ArrayView &s, const ArrayView &p, uint64_t *allRows)
{
    const int64_t depth = risingDepth(x.count, s.cols);
    return depth >= 1 && depth <= deepestRisingWalk && !onlyRow(x, s) &&
           binomialWithin(static_cast<uint64_t>(x.count), static_cast<uint64_t>(s.cols), UINT64_MAX, allRows) &&
           itemsRise(x, itemCount(p));
}

// Block [from, to) of the slice from row first on: the walk's first row is
// the block's first, or in a reversed walk its last.
void walkBlock(const ArrayView &x, int64_t k, uint64_t first, uint64_t allRows, int64_t from, int64_t to,
               const ItemFactors &f, ScaledRows &out)
{
    const int64_t n = x.count, depth = risingDepth(n, k);
    const bool reversed = risingReversed(n, k);
    const uint64_t start = reversed ? allRows - first - static_cast<uint64_t>(to) : first + static_cast<uint64_t>(from);
    uint64_t positions[deepestRisingWalk];
    positionsOfRow(static_cast<uint64_t>(n), static_cast<uint64_t>(depth), start, positions);
    int64_t walked[deepestRisingWalk];
    std::copy_n(positions, depth, walked);
    risingRowsFrom(x, k, walked, to - from, reversed ? to - 1 : from, f, out);
}

void walkedRows(const ArrayView &x, const ArrayView &s, const ArrayView &p, uint64_t first, uint64_t allRows,
                const WideValue &total, Scratch scratch, double *out, const Workers &workers)
{
    const int64_t blocks = (s.rows + walkBlockRows - 1) / walkBlockRows;
    const int threads = threadsFor(workers, blocks, s.rows * static_cast<int64_t>(sizeof(double)));
    ItemFactors f = takeFactors(p, risingExtraBytes(x, itemCount(p)), scratch);
    prepareRising(x, s.cols, f);
    runTasks(workers, threads, blocks, [&](int64_t b, int) {
        ScaledRows rows{out, 0, {}, &total};
        walkBlock(x, s.cols, first, allRows, b * walkBlockRows, std::min(s.rows, (b + 1) * walkBlockRows), f, rows);
    });
    releaseFactors(f, scratch);
}

}  // namespace

void heldSliceProbabilities(const ArrayView &x, const ArrayView &s, const ArrayView &p, Scratch scratch,
                            double *out, const Workers &workers)
{
    if (s.rows == 0)
        return;
    if (onlyRow(x, s))
        return heldRows(s, p, nullptr, scratch, out, workers);
    const WideValue total = sliceTotal(x, s.cols, p, scratch);
    heldRows(s, p, &total, scratch, out, workers);
}

void sliceProbabilities(const ArrayView &x, const ArrayView &s, const ArrayView &p, uint64_t first, Scratch scratch,
                        double *out, const Workers &workers)
{
    uint64_t allRows = 0;
    if (s.rows == 0 || !walksSlice(x, s, p, &allRows))
        return heldSliceProbabilities(x, s, p, scratch, out, workers);
    const WideValue total = sliceTotal(x, s.cols, p, scratch);
    walkedRows(x, s, p, first, allRows, total, scratch, out, workers);
}
