/*
 * Turns the items into a tally by count pattern and color, then takes the gradient and Hessian
 * from that tally alone. Each item's code is 8 times its pattern's number plus its color, so the
 * code itself indexes the tally. The curvature can thus be taken again at other weights without
 * another pass over the items.
 */
#include "field_census.h"

#include "count_patterns.h"

#include <limits>

template <typename Code>
FieldCensus takeCensus(const FieldItems &items, Scratch scratch, Code *codes)
{
    FieldCensus census;
    countPatterns(items.n, items.locations, items.colors, scratch, codes, &census.patterns);
    census.owned.assign(8 * census.patterns.size(), 0);
    for (int64_t s = 0; s < items.n; ++s)
        if (!items.owned || items.owned[s] != 0)
            ++census.owned[codes[s]];
    return census;
}

template FieldCensus takeCensus(const FieldItems &, Scratch, uint32_t *);
template FieldCensus takeCensus(const FieldItems &, Scratch, uint64_t *);

namespace {

template <typename Code>
FieldCensus censusOnly(const FieldItems &items, Scratch scratch)
{
    Code *codes = static_cast<Code *>(
        scratch.take(static_cast<size_t>(items.n) * sizeof(Code), "Cannot get memory for the count patterns."));
    FieldCensus census = takeCensus(items, scratch, codes);
    scratch.release(codes);
    return census;
}

}  // namespace

FieldCensus takeCensus(const FieldItems &items, Scratch scratch)
{
    return needsWideCodes(items.n) ? censusOnly<uint64_t>(items, scratch) : censusOnly<uint32_t>(items, scratch);
}

Curvature censusCurvature(double betaV, double betaH, const FieldCensus &census)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Curvature sum{{0.0, 0.0}, {{0.0, 0.0}, {0.0, 0.0}}};
    for (size_t p = 0; p < census.patterns.size(); ++p) {
        // Pattern p's eight tallies start here, color 0 first: color 5 of pattern 2 is owned[21].
        const int64_t *count = &census.owned[8 * p];
        int64_t items = 0;
        for (int32_t color = 0; color < 8; ++color)
            items += count[color];
        if (items == 0)
            continue;
        // An owned item without a color has no conditional law, so a single one makes every term
        // NaN. Unowned ones were not tallied.
        if (count[0] != 0)
            return Curvature{{nan, nan}, {{nan, nan}, {nan, nan}}};
        addPatternTerms(betaV, betaH, census.patterns[p], count + 1, &sum);
    }
    return sum;
}
