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
#include <vector>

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

double wideInclusionOfFree(const FreeItems &items, Scratch scratch, double *pi, double *notPi)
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
            const int64_t i = start + r, slot = piSlotOf(items, i);
            if (slot >= 0)
                shareOfItem(prefix, local + r * width, k, items.odds[i], pi[slot], notPi[slot]);
            timesItem(prefix, k, items.odds[i]);
        }
    }
    const double logTotal = wideLog(prefix[k]);
    scratch.release(memory);
    return logTotal;
}

namespace {

// The fast form's shared stores: the odds, and for each block b the product
// over the items from its end on (back) and over those before it (front).
struct ScaledStores {
    int64_t m, k;
    const int64_t *piSlot;  // as FreeItems'
    size_t width;
    Blocks blocks;
    ScaledOdds *odds;
    double *backM, *backE, *frontM, *frontE;
    double *pi, *notPi;
    double logTotal;
};

// What each thread works in: the products after each item of its block, and two rows.
struct ScaledWorkspace {
    double *localM, *localE;
    ScaledRow run, prefix;
};

// The sums' rows from a cache line's start: where the heap hands out a block
// off the lines, pi at d = 1000 took half as long again.
void *alignedTo64(void *at)
{
    return reinterpret_cast<void *>((reinterpret_cast<uintptr_t>(at) + 63) & ~uintptr_t{63});
}

// The stores and `threads` workspaces, carved from one piece of scratch.
void *scaledMemoryOf(ScaledStores &s, int threads, ScaledWorkspace *spaces, Scratch scratch)
{
    const size_t width = s.width, count = static_cast<size_t>(s.blocks.count), length = static_cast<size_t>(s.blocks.length);
    const size_t stores = threads > 1 ? 4 : 2;
    const size_t doubles = stores * width * count + static_cast<size_t>(threads) * width * (2 * length + 6);
    void *memory = scratch.take(sizeof(ScaledOdds) * static_cast<size_t>(s.m) + sizeof(double) * doubles + 128,
                                "Cannot get memory for the sums.");
    s.odds = static_cast<ScaledOdds *>(alignedTo64(memory));
    double *next = static_cast<double *>(alignedTo64(s.odds + s.m));
    double **const places[] = {&s.backM, &s.backE, &s.frontM, &s.frontE};
    for (size_t store = 0; store < stores; ++store) {
        *places[store] = next;
        next += width * count;
    }
    for (int w = 0; w < threads; ++w) {
        spaces[w].localM = next;
        spaces[w].localE = next + width * length;
        next += 2 * width * length;
        spaces[w].run = scaledRowAt(next, width, s.k);
        spaces[w].prefix = scaledRowAt(next, width, s.k);
    }
    return memory;
}

// The passes that make the stores: task 0 from the end (to block 1: no
// store holds more), task 1 (only where the blocks are shared among
// threads) from the start.
bool scaledCheckpoints(ScaledStores &s, ScaledRow &row, int64_t task)
{
    scaledSetOne(row);
    const int64_t count = s.blocks.count, width = static_cast<int64_t>(s.width);
    if (task == 0) {
        for (int64_t b = count - 1; b >= 0; --b) {
            scaledStore(row, s.backM + b * width, s.backE + b * width);
            for (int64_t i = std::min(s.m, s.blocks.start(b + 1)) - 1; b > 0 && i >= s.blocks.start(b); --i)
                scaledTimesItem(row, s.odds[i]);
        }
        return scaledRenormalise(row);
    }
    for (int64_t b = 0; b < count; ++b) {
        scaledRenormalise(row);  // as scaledBlock's own prefix is at each block
        scaledStore(row, s.frontM + b * width, s.frontE + b * width);
        for (int64_t i = s.blocks.start(b); i < std::min(s.m, s.blocks.start(b + 1)); ++i)
            scaledTimesItem(row, s.odds[i]);
    }
    return scaledRenormalise(row);
}

void scaledShareOfItem(const ScaledStores &s, const ScaledWorkspace &w, int64_t i, int64_t r)
{
    const int64_t k = s.k, slot = s.piSlot ? s.piSlot[i] : i;
    if (slot < 0)
        return;
    const size_t at = static_cast<size_t>(r) * s.width;
    const int64_t before = std::min(i, k), after = std::min(s.m - 1 - i, k);
    const double *sm = w.localM + at, *se = w.localE + at;
    const ScaledValue in = k >= 1 ? scaledTimes(scaledCoefficient(w.prefix.m, w.prefix.e, before, sm, se, after, k - 1),
                                                s.odds[i])
                                  : ScaledValue{0, 0};
    const ScaledValue out = scaledCoefficient(w.prefix.m, w.prefix.e, before, sm, se, after, k);
    const ScaledValue total = scaledPlus(in, out);
    s.pi[slot] = scaledRatio(in, total);
    s.notPi[slot] = scaledRatio(out, total);
}

// pi and 1 - pi of block b's items, from the stores; the product before the
// block from the front store where the blocks are shared, else the one the
// block before left (renormalised, so that both hold the same numbers). The
// last block's task leaves log e_k(w) in s.logTotal.
bool scaledBlock(ScaledStores &s, ScaledWorkspace &w, int64_t b, bool shared)
{
    const int64_t start = s.blocks.start(b), end = std::min(s.m, s.blocks.start(b + 1)), length = end - start;
    const size_t width = s.width;
    // local + r width holds the product over the items after start + r.
    scaledLoad(w.run, s.backM + b * width, s.backE + b * width, std::min(s.m - end, s.k));
    scaledStore(w.run, w.localM + (length - 1) * width, w.localE + (length - 1) * width);
    for (int64_t r = length - 1; r >= 1; --r) {
        scaledTimesItem(w.run, s.odds[start + r]);
        scaledStore(w.run, w.localM + (r - 1) * width, w.localE + (r - 1) * width);
    }
    if (!scaledRenormalise(w.run))
        return false;
    if (shared)
        scaledLoad(w.prefix, s.frontM + b * width, s.frontE + b * width, std::min(start, s.k));
    else if (b == 0)
        scaledSetOne(w.prefix);
    else
        scaledRenormalise(w.prefix);
    for (int64_t r = 0; r < length; ++r) {
        scaledShareOfItem(s, w, start + r, r);
        scaledTimesItem(w.prefix, s.odds[start + r]);
    }
    const bool fine = scaledRenormalise(w.prefix);
    if (b == s.blocks.count - 1)
        s.logTotal = std::log(w.prefix.m[s.k]) + w.prefix.e[s.k] * 0.69314718055994530942;
    return fine;
}

// The wide form's steps in the fast form, the blocks shared among threads
// (the same steps whatever their number); false where a check failed, and
// then pi and notPi are not to be used.
bool scaledInclusion(const FreeItems &items, Scratch scratch, const Workers &workers, double *pi, double *notPi,
                     double &logTotal)
{
    ScaledStores s;
    s.m = items.count;
    s.k = items.size;
    s.piSlot = items.piSlot;
    s.width = static_cast<size_t>(s.k + 1);
    // One block where the products after every item fit in 2 MB: the pass
    // that makes the stores then has nothing to do. By size alone, so that
    // the steps do not depend on the threads.
    s.blocks = s.m * static_cast<int64_t>(s.width) <= (int64_t(1) << 17) ? Blocks{s.m, 1} : blocksOf(s.m);
    s.pi = pi;
    s.notPi = notPi;
    // About 2^19 steps of a coefficient for each thread at least, since fewer
    // do not pay for starting it, and no more than keep workspaces as large
    // as the stores, or 512 MB: at d = 1e5, K = 1e4 a workspace is 50 MB,
    // and with the stores' 100 MB as the bound one thread made pi in 3.4 s
    // where eight make it in 0.8 s.
    const int64_t steps = s.m * static_cast<int64_t>(s.width), space = s.blocks.length * static_cast<int64_t>(s.width) * 16;
    const int64_t roomFor = std::max<int64_t>(s.blocks.count * static_cast<int64_t>(s.width) * 32, int64_t(1) << 29) / space;
    const int threads = static_cast<int>(std::min({static_cast<int64_t>(threadsFor(workers, s.blocks.count, steps * 16)),
                                                   std::max<int64_t>(1, steps >> 19), std::max<int64_t>(1, roomFor)}));
    const bool shared = threads > 1;
    ScaledWorkspace spaces[maximumWorkers];
    void *memory = scaledMemoryOf(s, threads, spaces, scratch);
    std::vector<char> fine(static_cast<size_t>(s.blocks.count) + 2, 0);
    fine[1] = !shared;
    if (scaledOddsOfWide(items.odds, s.m, s.odds)) {
        runTasks(workers, shared ? 2 : 1, shared ? 2 : 1, [&](int64_t t, int w) {
            fine[static_cast<size_t>(t)] = scaledCheckpoints(s, t == 0 ? spaces[w].run : spaces[w].prefix, t);
        });
        if (fine[0] && fine[1])
            runTasks(workers, threads, s.blocks.count, [&](int64_t b, int w) {
                fine[static_cast<size_t>(b) + 2] = scaledBlock(s, spaces[w], b, shared);
            });
    }
    scratch.release(memory);
    logTotal = s.logTotal;
    return std::all_of(fine.begin(), fine.end(), [](char f) { return f != 0; });
}

}  // namespace

double inclusionOfFree(const FreeItems &items, Scratch scratch, const Workers &workers, double *pi, double *notPi)
{
    if (items.count == 0)
        return 0;
    double logTotal;
    if (scaledInclusion(items, scratch, workers, pi, notPi, logTotal))
        return logTotal;
    if (pollInterrupt(workers))
        return 0;  // the caller ends the call
    return wideInclusionOfFree(items, scratch, pi, notPi);
}

double inclusionOfFree(const FreeItems &items, Scratch scratch, double *pi, double *notPi)
{
    return inclusionOfFree(items, scratch, Workers{}, pi, notPi);
}

void inclusionProbabilities(const double *p, int64_t d, int64_t k, Scratch scratch, double *pi)
{
    inclusionProbabilities(p, d, k, scratch, Workers{}, pi);
}

void inclusionProbabilities(const double *p, int64_t d, int64_t k, Scratch scratch, const Workers &workers, double *pi)
{
    FreeItems items = freeItemsOf(p, d, k, scratch);
    const size_t count = static_cast<size_t>(std::max<int64_t>(items.count, 1));
    double *free = static_cast<double *>(scratch.take(2 * count * sizeof(double), "Cannot get memory for the sums."));
    inclusionOfFree(items, scratch, workers, free, free + count);
    for (int64_t i = 0; i < d; ++i)
        pi[i] = p[i] == 1 ? 1.0 : 0.0;
    for (int64_t f = 0; f < items.count; ++f)
        pi[items.index[f]] = free[f];
    scratch.release(free);
    releaseFree(items, scratch);
}
