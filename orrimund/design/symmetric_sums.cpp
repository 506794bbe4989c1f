#include "symmetric_sums.h"

#include <algorithm>

namespace {

// 2^(-128 gap) for gaps of 0, 1, 2 steps; 0 from 3 on, where a product is
// below 2^-128 of the largest.
const double down[4] = {1, 0x1p-128, 0x1p-256, 0};

inline double stepsDown(int64_t gap) { return down[gap < 3 ? gap : 3]; }

}  // namespace

void timesItem(Wide *poly, int64_t k, Wide w)
{
    for (int64_t t = k; t >= 1; --t)
        poly[t] = widePlus(poly[t], wideTimes(w, poly[t - 1]));
}

void productOfItems(Wide *poly, int64_t k, const Wide *items, int64_t count)
{
    poly[0] = wideOne;
    for (int64_t t = 1; t <= k; ++t)
        poly[t] = wideZero;
    for (int64_t i = 0; i < count; ++i)
        timesItem(poly, i + 1 < k ? i + 1 : k, items[i]);
}

// Two passes: the largest exponent of the products, then their mantissas
// summed at that exponent, those two steps or more below it dropped (each
// below 2^-128 of the largest). No step normalises, so the sum vectorises.
Wide coefficientOfProduct(const Wide *a, const Wide *b, int64_t t)
{
    int64_t top = 2 * wideZeroStep;
    for (int64_t u = 0; u <= t; ++u)
        top = std::max(top, a[u].s + b[t - u].s);
    double sum = 0;
    for (int64_t u = 0; u <= t; ++u)
        sum += a[u].m * b[t - u].m * stepsDown(top - (a[u].s + b[t - u].s));
    return wideOfSum(sum, top);
}
