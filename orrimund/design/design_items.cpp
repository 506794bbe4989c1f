/*
 * Checks the probabilities against k, then gathers the items strictly between 0 and 1 with their
 * odds. The check has to pass first: it is what keeps the free size between 0 and the number of
 * free items.
 */
#include "design_items.h"

#include <cmath>

DesignCheck checkDesign(const double *p, int64_t d, int64_t k)
{
    // A pass of its own, so that NaN wins over an earlier range error: {2, NaN} gives notANumber.
    for (int64_t i = 0; i < d; ++i)
        if (std::isnan(p[i]))
            return DesignCheck::notANumber;
    int64_t certain = 0, possible = 0;
    for (int64_t i = 0; i < d; ++i) {
        if (!(p[i] >= 0 && p[i] <= 1))
            return DesignCheck::outOfRange;
        certain += p[i] == 1;
        possible += p[i] > 0;
    }
    if (certain > k)
        return DesignCheck::tooManyCertain;
    if (possible < k)
        return DesignCheck::tooFewPossible;
    return DesignCheck::fine;
}

// 1 - p is exact from p = 1/2 on, and within one rounding below it.
FreeItems freeItemsOf(const double *p, int64_t d, int64_t k, Scratch scratch)
{
    FreeItems items;
    int64_t certain = 0;
    for (int64_t i = 0; i < d; ++i) {
        items.count += p[i] > 0 && p[i] < 1;
        certain += p[i] == 1;
    }
    // For p = {1, 0.5, 0.5, 0} and k = 2: one certain item, count 2, size 1, index {1, 2}, odds 1
    // each.
    items.size = k - certain;
    const size_t count = static_cast<size_t>(items.count > 0 ? items.count : 1);
    items.index = static_cast<int64_t *>(scratch.take(count * sizeof(int64_t), "Cannot get memory for the items."));
    items.odds = static_cast<Wide *>(scratch.take(count * sizeof(Wide), "Cannot get memory for the items."));
    int64_t f = 0;
    for (int64_t i = 0; i < d; ++i)
        if (p[i] > 0 && p[i] < 1) {
            items.index[f] = i;
            items.odds[f] = wideOf(p[i] / (1 - p[i]));
            ++f;
        }
    return items;
}

void releaseFree(FreeItems &items, Scratch scratch)
{
    scratch.release(items.odds);
    scratch.release(items.index);
    items.odds = nullptr;
    items.index = nullptr;
}
