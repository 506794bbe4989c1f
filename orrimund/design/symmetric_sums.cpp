#include "symmetric_sums.h"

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

Wide coefficientOfProduct(const Wide *a, const Wide *b, int64_t t)
{
    Wide sum = wideZero;
    for (int64_t u = 0; u <= t; ++u)
        sum = widePlus(sum, wideTimes(a[u], b[t - u]));
    return sum;
}
