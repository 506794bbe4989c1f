// Design. With F_i the product of (1 + w x) over the items before i and S_i
// over those after it, e_t(w without i) is coefficient t of F_i S_i: a sum of
// products of positive numbers, so no cancellation anywhere, unlike the
// recursions that peel one item off the whole product. F runs forward; the
// S are kept only at the start of each block of about sqrt(m) items and made
// again block by block, so the memory is O(sqrt(m) k) and the time O(m k).
#include "inclusion.h"

#include "symmetric_sums.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct Blocks {
    int64_t length;
    int64_t count;
    int64_t start(int64_t b) const { return b * length; }
};

Blocks blocksOf(int64_t m)
{
    int64_t length = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(m))));
    length = std::max<int64_t>(length, 1);
    return {length, (m + length - 1) / length};
}

// check[b] (k + 1 coefficients each) = the product over the items from the
// end of block b on.
void suffixCheckpoints(const Wide *w, int64_t m, int64_t k, Blocks blocks, Wide *check, Wide *run)
{
    productOfItems(run, k, w, 0);
    for (int64_t b = blocks.count - 1; b >= 0; --b) {
        const int64_t end = std::min(m, blocks.start(b + 1));
        std::memcpy(check + b * (k + 1), run, sizeof(Wide) * (k + 1));
        for (int64_t i = end - 1; i >= blocks.start(b); --i)
            timesItem(run, k, w[i]);
    }
}

void shareOfItem(const Wide *prefix, const Wide *suffix, int64_t k, Wide w, double &pi, double &notPi)
{
    const Wide in = k >= 1 ? wideTimes(w, coefficientOfProduct(prefix, suffix, k - 1)) : wideZero;
    const Wide out = coefficientOfProduct(prefix, suffix, k);
    const Wide total = widePlus(in, out);
    pi = wideRatio(in, total);
    notPi = wideRatio(out, total);
}

}  // namespace

double inclusionOfFree(const FreeItems &items, Scratch scratch, double *pi, double *notPi)
{
    const int64_t m = items.count, k = items.size;
    if (m == 0)
        return 0;
    const Blocks blocks = blocksOf(m);
    const size_t width = static_cast<size_t>(k + 1);
    Wide *memory = static_cast<Wide *>(scratch.take(sizeof(Wide) * width * static_cast<size_t>(blocks.count + blocks.length + 1),
                                                    "Cannot get memory for the sums."));
    Wide *check = memory, *local = memory + width * blocks.count, *prefix = local + width * blocks.length;
    suffixCheckpoints(items.odds, m, k, blocks, check, prefix);
    productOfItems(prefix, k, items.odds, 0);
    for (int64_t b = 0; b < blocks.count; ++b) {
        const int64_t start = blocks.start(b), length = std::min(m, blocks.start(b + 1)) - start;
        // local + r width holds the product over the items after start + r.
        std::memcpy(local + (length - 1) * width, check + b * width, sizeof(Wide) * width);
        for (int64_t r = length - 1; r >= 1; --r) {
            std::memcpy(local + (r - 1) * width, local + r * width, sizeof(Wide) * width);
            timesItem(local + (r - 1) * width, k, items.odds[start + r]);
        }
        for (int64_t r = 0; r < length; ++r) {
            const int64_t i = start + r;
            shareOfItem(prefix, local + r * width, k, items.odds[i], pi[i], notPi[i]);
            timesItem(prefix, k, items.odds[i]);
        }
    }
    const double logTotal = wideLog(prefix[k]);
    scratch.release(memory);
    return logTotal;
}

void inclusionProbabilities(const double *p, int64_t d, int64_t k, Scratch scratch, double *pi)
{
    FreeItems items = freeItemsOf(p, d, k, scratch);
    const size_t count = static_cast<size_t>(std::max<int64_t>(items.count, 1));
    double *free = static_cast<double *>(scratch.take(2 * count * sizeof(double), "Cannot get memory for the sums."));
    inclusionOfFree(items, scratch, free, free + count);
    for (int64_t i = 0; i < d; ++i)
        pi[i] = p[i] == 1 ? 1.0 : 0.0;
    for (int64_t f = 0; f < items.count; ++f)
        pi[items.index[f]] = free[f];
    scratch.release(free);
    releaseFree(items, scratch);
}
