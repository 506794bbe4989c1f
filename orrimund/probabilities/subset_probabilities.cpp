// Row products on an extended scale (product_scale.h). Every factor is split
// into a mantissa in [1/2, 1) and a power of two: the mantissas are
// multiplied in item order, so each rounding is the one of the plain product
// wherever that stays normal, and the powers, being exact integers, are
// summed per row from its own items only. Where X's items rise with position
// the rows come from a walk over X's positions that shares each row's chain
// with its neighbours (rising_products); any other X reads S (held_products).
//
// Words of this folder:
//   held   a row holds item j where one of its entries names j (equals the
//          whole number j, 1 <= j <= d); it takes p(j) there, 1 - p(j) elsewhere.
//   flip   a row takes an item's flip factor, p(j), instead of its base
//          factor, 1 - p(j); where the walk chooses the positions left out,
//          the two change places first (exchangeFactors).
//   gain   the exponent of an item's flip factor minus that of its base: a
//          row's exponent is the sum of the base exponents plus the gains of
//          the items it flips.
//   chain  one row's running product in item order: mantissa, exponent and
//          the next item; rows with the same leading positions share theirs.
//   lift   after every 256th item, a mantissa below 2^-256 is multiplied by
//          2^256 and its exponent lowered by 256: exact, and it keeps the
//          mantissa normal.
//   tails  what is left of a chain after its row's last chosen position:
//          base factors to the last item and at most one flip, finished
//          sixteen rows at a time (lane_tails).
#include "subset_probabilities.h"

#include "held_products.h"
#include "item_factors.h"
#include "rising_products.h"

#include <algorithm>

namespace {

// The plain scale where every product (53-bit roundings, exponent unbounded)
// is a normal double: then out is that product, and the plain one too
// wherever no partial product left the normal range. Otherwise a second pass
// on the scale of the largest product, where the others are small but no
// longer lost.
template <typename Products>
bool scaledProducts(Products products, double *out)
{
    ScaledRows first{out, 0, {}};
    if (!products(first))
        return false;
    if (first.range.normal())
        return true;
    ScaledRows second{out, first.range.highest, {}};
    return products(second);
}

// The total in row order on this thread; the divisions, each on its own, in
// blocks of rows on the workers'.
const int64_t divideBlockRows = int64_t{1} << 16;

void normalize(double *values, int64_t rows, const Workers &workers)
{
    double total = 0;
    for (int64_t i = 0; i < rows; ++i)
        total += values[i];
    const int64_t blocks = (rows + divideBlockRows - 1) / divideBlockRows;
    runTasks(workers, threadsFor(workers, blocks, rows * 8), blocks, [&](int64_t b, int) {
        const int64_t end = std::min(rows, (b + 1) * divideBlockRows);
        for (int64_t i = b * divideBlockRows; i < end; ++i)
            values[i] /= total;
    });
}

bool risingColumn(const ArrayView &x, int64_t k, int64_t rows, const ArrayView &p, Scratch scratch,
                  const Workers &workers, double *out)
{
    ItemFactors f = takeFactors(p, risingExtraBytes(x, itemCount(p)), scratch);
    prepareRising(x, k, f);
    const bool done =
        scaledProducts([&](ScaledRows &scaled) { return risingProducts(x, k, rows, f, scaled, workers); }, out);
    releaseFactors(f, scratch);
    return done;
}

bool heldColumn(const ArrayView &s, const ArrayView &p, Scratch scratch, const Workers &workers, double *out)
{
    const size_t perThread = heldExtraBytes(itemCount(p));
    ItemFactors f = takeFactors(p, perThread * static_cast<size_t>(heldThreads(s, workers)), scratch);
    const bool done = scaledProducts([&](ScaledRows &scaled) { return heldProducts(s, f, scaled, workers); }, out);
    releaseFactors(f, scratch);
    return done;
}

bool walksRows(const ArrayView &x, const ArrayView &s, const ArrayView &p)
{
    return risingWalkFits(x.count, s.cols, s.rows) && itemsRise(x, itemCount(p));
}

}  // namespace

void subsetProbabilities(const ArrayView &x, const ArrayView &s, const ArrayView &p, Scratch scratch, double *out,
                         const Workers &workers)
{
    if (s.rows == 0)
        return;
    const bool done = walksRows(x, s, p) ? risingColumn(x, s.cols, s.rows, p, scratch, workers, out)
                                         : heldColumn(s, p, scratch, workers, out);
    if (done)
        normalize(out, s.rows, workers);
}
