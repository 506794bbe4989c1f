// Design. With F_i the product of (1 + w x) over the items before i and S_i
// over those after it, e_t(w without i) is coefficient t of F_i S_i: a sum of
// products of positive numbers, so no cancellation anywhere, unlike the
// recursions that peel one item off the whole product. F runs forward; the
// S are kept only at the start of each block of about sqrt(m) items and made
// again block by block, so the memory is O(sqrt(m) k) and the time O(m k).
// The sums run in plain doubles with an exponent per coefficient
// (scaled_sums.h) wherever the odds and the rows allow, which its checks
// tell at the end; elsewhere, on the extended scale (wide_number.h). Both
// round the same number of times per step, so the same bounds hold.
#include "inclusion.h"

#include "scaled_sums.h"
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

double wideInclusion(const FreeItems &items, Scratch scratch, double *pi, double *notPi)
{
    const int64_t m = items.count, k = items.size;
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

// The fast form's rows and stores, carved from one piece of scratch.
struct ScaledMemory {
    void *memory;
    ScaledOdds *odds;
    double *checkM, *localM, *checkE, *localE;
    ScaledRow prefix, run;
};

ScaledMemory scaledMemoryOf(int64_t m, int64_t k, Blocks blocks, Scratch scratch)
{
    const size_t width = static_cast<size_t>(k + 1), stored = width * static_cast<size_t>(blocks.count + blocks.length);
    const size_t bytes = sizeof(ScaledOdds) * static_cast<size_t>(m) + 16 * stored + 48 * width;
    ScaledMemory s;
    s.memory = scratch.take(bytes, "Cannot get memory for the sums.");
    s.odds = static_cast<ScaledOdds *>(s.memory);
    double *doubles = reinterpret_cast<double *>(s.odds + m);
    s.checkM = doubles;
    s.localM = s.checkM + width * blocks.count;
    s.prefix.m = s.localM + width * blocks.length;
    s.prefix.g = s.prefix.m + width;
    s.run.m = s.prefix.g + width;
    s.run.g = s.run.m + width;
    s.checkE = s.run.g + width;
    s.localE = s.checkE + width * blocks.count;
    s.prefix.e = s.localE + width * blocks.length;
    s.run.e = s.prefix.e + width;
    s.prefix.k = s.run.k = k;
    return s;
}

void scaledShareOfItem(const ScaledMemory &s, int64_t i, int64_t r, int64_t m, int64_t k, double &pi, double &notPi)
{
    const size_t at = static_cast<size_t>(r * (k + 1));
    const int64_t before = std::min(i, k), after = std::min(m - 1 - i, k);
    const double *sm = s.localM + at;
    const double *se = s.localE + at;
    const ScaledValue in = k >= 1 ? scaledTimes(scaledCoefficient(s.prefix.m, s.prefix.e, before, sm, se, after, k - 1),
                                                s.odds[i])
                                  : ScaledValue{0, 0};
    const ScaledValue out = scaledCoefficient(s.prefix.m, s.prefix.e, before, sm, se, after, k);
    const ScaledValue total = scaledPlus(in, out);
    pi = scaledRatio(in, total);
    notPi = scaledRatio(out, total);
}

// The wide form's steps in the fast form; false where a check failed, and
// then pi and notPi are not to be used.
bool scaledInclusion(const FreeItems &items, Scratch scratch, double *pi, double *notPi, double &logTotal)
{
    const int64_t m = items.count, k = items.size;
    const Blocks blocks = blocksOf(m);
    const size_t width = static_cast<size_t>(k + 1);
    ScaledMemory s = scaledMemoryOf(m, k, blocks, scratch);
    bool fine = scaledOddsOfWide(items.odds, m, s.odds);
    ScaledRow &run = s.run, &prefix = s.prefix;
    if (fine) {
        scaledSetOne(run);
        for (int64_t b = blocks.count - 1; b >= 0; --b) {
            scaledStore(run, s.checkM + b * width, s.checkE + b * width);
            for (int64_t i = std::min(m, blocks.start(b + 1)) - 1; i >= blocks.start(b); --i)
                scaledTimesItem(run, s.odds[i]);
        }
        fine = scaledRenormalise(run);
    }
    if (fine)
        scaledSetOne(prefix);
    for (int64_t b = 0; fine && b < blocks.count; ++b) {
        const int64_t start = blocks.start(b), end = std::min(m, blocks.start(b + 1)), length = end - start;
        // local + r width holds the product over the items after start + r.
        scaledLoad(run, s.checkM + b * width, s.checkE + b * width, std::min(m - end, k));
        scaledStore(run, s.localM + (length - 1) * width, s.localE + (length - 1) * width);
        for (int64_t r = length - 1; r >= 1; --r) {
            scaledTimesItem(run, s.odds[start + r]);
            scaledStore(run, s.localM + (r - 1) * width, s.localE + (r - 1) * width);
        }
        fine = scaledRenormalise(run);
        for (int64_t r = 0; fine && r < length; ++r) {
            scaledShareOfItem(s, start + r, r, m, k, pi[start + r], notPi[start + r]);
            scaledTimesItem(prefix, s.odds[start + r]);
        }
    }
    fine = fine && scaledRenormalise(prefix);
    if (fine)
        logTotal = std::log(prefix.m[k]) + static_cast<double>(prefix.e[k]) * 0.69314718055994530942;
    scratch.release(s.memory);
    return fine;
}

}  // namespace

double inclusionOfFree(const FreeItems &items, Scratch scratch, double *pi, double *notPi)
{
    if (items.count == 0)
        return 0;
    double logTotal;
    if (scaledInclusion(items, scratch, pi, notPi, logTotal))
        return logTotal;
    return wideInclusion(items, scratch, pi, notPi);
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
