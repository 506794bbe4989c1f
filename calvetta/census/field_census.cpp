/*
 * Turns a field's items into a histogram over codes, then sums weight-dependent terms from that
 * histogram alone. countPatterns gives each item a code, the tally adds up the owned items by
 * code, and censusCurvature needs only the result, so it can be called again for other weights
 * without a recount. An interrupted census has an empty owned and must not be summed.
 */
#include "field_census.h"

#include "count_patterns.h"

#include <algorithm>
#include <limits>

namespace {

template <typename Code>
void countOwned(const FieldItems &items, const Code *codes, int64_t from, int64_t to, int64_t *owned)
{
    for (int64_t s = from; s < to; ++s)
        if (!items.owned || items.owned[s] != 0)
            ++owned[codes[s]];
}

// Whole numbers: blocks of items may count on the workers' threads, each
// into a row of its own, where the rows take at most a byte an item.
const int64_t ownedBlock = int64_t{1} << 18;

template <typename Code>
void tallyOwned(const FieldItems &items, const Code *codes, const Workers &workers, FieldCensus *census)
{
    const int64_t codeCount = static_cast<int64_t>(census->owned.size());
    const int64_t blocks = (items.n + ownedBlock - 1) / ownedBlock;
    const int threads = threadsFor(workers, blocks, items.n * 8);
    // The rows take 8 bytes a code for each block. With 2^20 items there are 4 blocks, so a
    // pattern's 8 codes cost 256 bytes and more than 4096 patterns fall back to one pass.
    if (threads <= 1 || 8 * codeCount * blocks > items.n) {
        countOwned(items, codes, 0, items.n, census->owned.data());
        return;
    }
    std::vector<int64_t> rows(static_cast<size_t>(codeCount * blocks), 0);
    // No interrupt is passed on, as a tally cut short would leave counts too low with nothing to
    // show it.
    runTasks(Workers{workers.threads, nullptr}, threads, blocks, [&](int64_t b, int) {
        countOwned(items, codes, b * ownedBlock, std::min(items.n, (b + 1) * ownedBlock), &rows[b * codeCount]);
    });
    for (int64_t b = 0; b < blocks; ++b)
        for (int64_t c = 0; c < codeCount; ++c)
            census->owned[c] += rows[b * codeCount + c];
}

}  // namespace

template <typename Code>
FieldCensus takeCensus(const FieldItems &items, Scratch scratch, Code *codes, const Workers &workers)
{
    FieldCensus census;
    if (!countPatterns(items.n, items.locations, items.colors, scratch, codes, &census.patterns, workers)) {
        census.interrupted = true;
        return census;
    }
    // Sized only now that the number of patterns is known. A code is itself the index: pattern 2
    // with color 3 is 19.
    census.owned.assign(8 * census.patterns.size(), 0);
    tallyOwned(items, codes, workers, &census);
    return census;
}

template FieldCensus takeCensus(const FieldItems &, Scratch, uint32_t *, const Workers &);
template FieldCensus takeCensus(const FieldItems &, Scratch, uint64_t *, const Workers &);

namespace {

template <typename Code>
FieldCensus censusOnly(const FieldItems &items, Scratch scratch, const Workers &workers)
{
    Code *codes = static_cast<Code *>(
        scratch.take(static_cast<size_t>(items.n) * sizeof(Code), "Cannot get memory for the count patterns."));
    FieldCensus census = takeCensus(items, scratch, codes, workers);
    // The census holds its own vectors, so the codes can go, interrupted or not.
    scratch.release(codes);
    return census;
}

}  // namespace

FieldCensus takeCensus(const FieldItems &items, Scratch scratch, const Workers &workers)
{
    return needsWideCodes(items.n) ? censusOnly<uint64_t>(items, scratch, workers)
                                   : censusOnly<uint32_t>(items, scratch, workers);
}

Curvature censusCurvature(double betaV, double betaH, const FieldCensus &census)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Curvature sum{{0.0, 0.0}, {{0.0, 0.0}, {0.0, 0.0}}};
    for (size_t p = 0; p < census.patterns.size(); ++p) {
        const int64_t *count = &census.owned[8 * p];
        int64_t items = 0;
        for (int32_t color = 0; color < 8; ++color)
            items += count[color];
        // Patterns are numbered over all items, so some may have no owned item.
        if (items == 0)
            continue;
        // One owned item without a color voids the whole sum, including terms already added.
        if (count[0] != 0)
            return Curvature{{nan, nan}, {{nan, nan}, {nan, nan}}};
        // Skips the no-color slot, so color 1 comes first.
        addPatternTerms(betaV, betaH, census.patterns[p], count + 1, &sum);
    }
    return sum;
}
