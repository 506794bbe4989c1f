// The statistics a fit is checked by, against their definitions over every
// pair of items, and the Monte Carlo p-values' rule.
#include "fit/field_checks.h"
#include "lattice_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using lattice_model::rounded;

// Every ordered pair (s, t) against the definitions.
FieldStatistics bruteForce(const lattice_model::Lattice &lattice, const LatticeField &f, const std::vector<uint8_t> &color)
{
    const int q = lattice.colors;
    const int64_t w = lattice.width;
    FieldStatistics out;
    // Both tables are q by q, the first item's colour running fastest: with q = 3, the pair (2, 3)
    // goes to 1 + 3 * 2 = 7.
    out.vertical.assign(static_cast<size_t>(q * q), 0);
    out.horizontal.assign(static_cast<size_t>(q * q), 0);
    for (int64_t s = 0; s < f.size(); ++s)
        for (int64_t t = 0; t < f.size(); ++t) {
            const int a = color[s], b = color[t];
            // Colour 0 marks an item without a usable colour, which takes part in no pair. Both
            // orders of each pair are visited, but the conditions below ask for a positive d, so a
            // pair enters a statistic once, from its lower location.
            if (s == t || a == 0 || b == 0)
                continue;
            const int64_t d = rounded(f.locations[t]) - rounded(f.locations[s]);
            const double rs = lattice_model::row(lattice, f.locations[s]), rt = lattice_model::row(lattice, f.locations[t]);
            // The row test is needed as well as the distance: at width 4, locations 1 and 4 differ
            // by w - 1 = 3 but share a row, so they are no diagonal pair.
            if ((d == w + 1 || d == w - 1) && rt == rs + 1)
                out.diagonal += a == b;
            // Two rows down or two cells along the same row. At w = 1 the two distances are both
            // 2, and the single condition still adds the pair once. The distance 2 needs the row
            // test, since it may otherwise wrap into the next row.
            if (d == 2 * w || (d == 2 && rt == rs))
                out.lag2 += a == b;
            if (d == w)
                out.vertical[(a - 1) + q * (b - 1)] += 1;
            if (d == 1 && rt == rs)
                out.horizontal[(a - 1) + q * (b - 1)] += 1;
        }
    return out;
}

// Rounds each colour and turns whatever isColor refuses into 0, the code bruteForce passes over.
// The check comes before the narrowing to eight bits, where 257 would otherwise turn into colour
// 1.
std::vector<uint8_t> colorsOf(const lattice_model::Lattice &lattice, const LatticeField &f)
{
    std::vector<uint8_t> color;
    for (double c : f.colors) {
        const int64_t r = rounded(c);
        color.push_back(static_cast<uint8_t>(lattice_model::isColor(lattice, r) ? r : 0));
    }
    return color;
}

TEST(LatticeChecks, StatisticsAsDefined)
{
    std::mt19937_64 g(61);
    for (const LatticeSetting &s : validationSettings())
        for (bool irregular : {false, true}) {
            const LatticeField f = randomLatticeField(g, s.lattice, 150, 90, irregular, true);
            const FieldCheckWalk walk(modelOf(s.lattice), f.size(), f.locations.data(), f.colors.data(), plainScratch);
            const std::vector<uint8_t> color = colorsOf(s.lattice, f);
            // statistics takes colours already coded, while observedStatistics below uses those
            // given to the constructor. Both must agree with the same brute-force counts, which
            // ties the two encodings together.
            const FieldStatistics got = walk.statistics(color.data()), expected = bruteForce(s.lattice, f, color);
            EXPECT_EQ(got.diagonal, expected.diagonal) << s.name();
            EXPECT_EQ(got.lag2, expected.lag2) << s.name();
            EXPECT_EQ(got.vertical, expected.vertical) << s.name();
            EXPECT_EQ(got.horizontal, expected.horizontal) << s.name();
            const FieldStatistics observed = walk.observedStatistics();
            EXPECT_EQ(observed.diagonal, expected.diagonal) << s.name();
            EXPECT_EQ(observed.vertical, expected.vertical) << s.name();
            // The walk serves other colours on the same locations.
            std::vector<uint8_t> other(color.rbegin(), color.rend());
            // Reversing keeps the share of each colour but moves the colours, and the zeros with
            // them, to other items. A walk that had dropped the uncoloured items when it was
            // built, or kept the observed colours, would give a different table.
            const FieldStatistics again = walk.statistics(other.data());
            EXPECT_EQ(again.vertical, bruteForce(s.lattice, f, other).vertical) << s.name();
        }
}

// In parts on threads, the same counts.
TEST(LatticeChecks, SameOnAnyThreads)
{
    std::mt19937_64 g(62);
    const LatticeSetting s = validationSettings()[6];
    // Large enough to give the threads several parts to share; a brute-force check over every pair
    // would be far too slow at this size, so the single-threaded run is the reference.
    LatticeField f = randomLatticeField(g, s.lattice, 300000, 250000, true);
    const FieldCheckWalk walk(modelOf(s.lattice), f.size(), f.locations.data(), f.colors.data(), plainScratch);
    const std::vector<uint8_t> color = colorsOf(s.lattice, f);
    const FieldStatistics one = walk.statistics(color.data());
    const FieldStatistics four = walk.statistics(color.data(), Workers{4, nullptr, 0});
    // Guards against the comparisons below passing on statistics that are all zero.
    EXPECT_GT(one.diagonal, 0);
    // Exact equality is fair here: the statistics are counts, and whole numbers of this size add
    // up exactly in doubles, in whatever order the parts are joined.
    EXPECT_EQ(one.diagonal, four.diagonal);
    EXPECT_EQ(one.lag2, four.lag2);
    EXPECT_EQ(one.vertical, four.vertical);
    EXPECT_EQ(one.horizontal, four.horizontal);
}

// Uses one table for both directions, so the horizontal statistic of these cases behaves just as
// the vertical one.
FieldStatistics statisticsOf(double diagonal, double lag2, std::vector<double> vertical)
{
    return {diagonal, lag2, vertical, vertical};
}

// p = (1 + #{T_b >= T_obs}) / (B + 1), T a distance from the mean of all.
TEST(LatticeChecks, MonteCarloPValues)
{
    const std::vector<FieldStatistics> simulated{statisticsOf(10, 5, {1, 2, 3, 4}), statisticsOf(12, 5, {2, 2, 3, 3}),
                                                 statisticsOf(11, 5, {1, 3, 3, 3})};
    const FieldPValues far = monteCarloPValues(statisticsOf(30, 5, {9, 0, 0, 1}), simulated);
    // With the observed 30 the mean of all four is 63 / 4 = 15.75. The observed distance is 14.25
    // and the simulated ones are 5.75, 3.75 and 4.75, so none reaches it and p = (1 + 0) / 4.
    EXPECT_DOUBLE_EQ(far.diagonal, 0.25);
    EXPECT_DOUBLE_EQ(far.lag2, 1.0);  // all equal: every distance ties
    // The observed table is farther from the mean than any simulated one in each of its four
    // cells; in the first, 5.75 against at most 2.25.
    EXPECT_DOUBLE_EQ(far.vertical, 0.25);
    // Observed at the mean, 11: distance 0, and every simulated one at or beyond it.
    const FieldPValues middle = monteCarloPValues(statisticsOf(11, 5, {1, 2, 3, 4}), simulated);
    EXPECT_DOUBLE_EQ(middle.diagonal, 1.0);
}

}  // namespace
