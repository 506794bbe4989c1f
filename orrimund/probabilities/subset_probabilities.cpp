// Row products on an extended scale (product_scale.h). Every factor is split
// into a mantissa in [1/2, 1) and a power of two: the mantissas are
// multiplied in item order, so each rounding is the one of the plain product
// wherever that stays normal, and the powers, being exact integers, are
// summed per row from its own items only. Where X's items rise with position
// the rows come from a walk over X's positions that shares each row's chain
// with its neighbours (rising_products); any other X reads S (held_products).
#include "subset_probabilities.h"

#include "held_products.h"
#include "item_factors.h"
#include "rising_products.h"

namespace {

// The plain scale where every product (53-bit roundings, exponent unbounded)
// is a normal double: then out is that product, and the plain one too
// wherever no partial product left the normal range. Otherwise a second pass
// on the scale of the largest product, where the others are small but no
// longer lost.
template <typename Products>
void scaledProducts(Products products, double *out)
{
    ScaledRows first{out, 0, {}};
    products(first);
    if (first.range.normal())
        return;
    ScaledRows second{out, first.range.highest, {}};
    products(second);
}

void normalize(double *values, int64_t rows)
{
    double total = 0;
    for (int64_t i = 0; i < rows; ++i)
        total += values[i];
    for (int64_t i = 0; i < rows; ++i)
        values[i] /= total;
}

void risingColumn(const mxArray *x, int64_t k, int64_t rows, const mxArray *p, double *out)
{
    ItemFactors f = takeFactors(p, risingExtraBytes(x, itemCount(p)));
    prepareRising(x, k, f);
    scaledProducts([&](ScaledRows &scaled) { risingProducts(x, k, rows, f, scaled); }, out);
    releaseFactors(f);
}

void heldColumn(const mxArray *s, const mxArray *p, double *out)
{
    ItemFactors f = takeFactors(p, heldExtraBytes(itemCount(p)));
    scaledProducts([&](ScaledRows &scaled) { heldProducts(s, f, scaled); }, out);
    releaseFactors(f);
}

bool walksRows(const mxArray *x, const mxArray *s, const mxArray *p)
{
    const int64_t n = static_cast<int64_t>(mxGetNumberOfElements(x));
    const int64_t k = static_cast<int64_t>(mxGetN(s));
    return risingWalkFits(n, k, static_cast<int64_t>(mxGetM(s))) && itemsRise(x, itemCount(p));
}

}  // namespace

mxArray *subsetProbabilities(const mxArray *x, const mxArray *s, const mxArray *p)
{
    const int64_t rows = static_cast<int64_t>(mxGetM(s));
    mxArray *column = mxCreateDoubleMatrix_700(static_cast<mwSize>(rows), 1, mxREAL);
    if (rows == 0)
        return column;
    double *out = mxGetPr(column);
    if (walksRows(x, s, p))
        risingColumn(x, static_cast<int64_t>(mxGetN(s)), rows, p, out);
    else
        heldColumn(s, p, out);
    normalize(out, rows);
    return column;
}
