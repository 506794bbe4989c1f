// The sampler against the exact joint law of a tiny field: 10^5 copies of
// it, far apart, in one call; after enough sweeps each copy's state is an
// independent draw, and their frequencies meet the law
//   P(x) proportional to exp(betaV * agreeing vertical pairs + betaH * agreeing horizontal pairs)
// by a chi-square test at a fixed seed.
#include "calvetta_field_law.h"
#include "calvettasample_calls.h"
#include "chi_square.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const int copies = 100000;

TEST(CalvettaSampleLaw, CopiesOfATinyFieldFollowItsExactLaw)
{
    const struct {
        const char *what;
        std::vector<double> field;
    } cases[] = {
        {"parity classes: two horizontal pairs, one vertical", {1, 2, 3, 5}},
        {"greedy classes: 8 over 4.4, beside 5 and 6", {4.4, 5, 6, 8}},
        {"two items on one cell", {1, 2, 2, 5}},
        {"three greedy classes: 9 beside 8.4 and over 5", {4, 5, 8.4, 9}},
    };
    const double bv = 0.45, bh = 0.8;
    for (const auto &c : cases) {
        const int m = static_cast<int>(c.field.size());
        SampleField f{calvetta_field_law::copiesOf(c.field, copies), std::vector<double>(copies * m, 1)};
        const std::vector<double> colors = sampled(bv, bh, f, 15, 20270101);
        ASSERT_EQ(colors.size(), f.locations.size()) << c.what;
        std::vector<double> expected = calvetta_field_law::exactLaw(bv, bh, c.field);
        for (double &e : expected)
            e *= copies;
        const ChiSquare x = chiSquare(calvetta_field_law::stateCounts(colors, m), expected);
        EXPECT_LT(x.statistic, chiSquareQuantile(x.freedom, 3.719)) << c.what << ": " << x.freedom << " degrees of freedom";
    }
}

// Where every weight is subnormal the plain ones have lost their
// precision: the item on cell 6, drawn first, has seven items of seven
// colours above it and one of colour 1 on its left, so at (-744, -2) its
// weights are exp(-746) for colour 1, which underflows, and exp(-744), two
// units of the least subnormal, for the rest. Its law is that of the
// exponents with the largest out: e^-2 / (e^-2 + 6) = 0.0221 for colour 1.
// Copies six rows apart keep cell 6's parity, and so its class, the first.
TEST(CalvettaSampleLaw, AnItemOfSubnormalWeightsFollowsItsExactLaw)
{
    const std::vector<double> field{6, 2, 2, 2, 2, 2, 2, 2, 5}, start{1, 1, 2, 3, 4, 5, 6, 7, 1};
    SampleField f;
    for (int j = 0; j < copies; ++j)
        for (size_t k = 0; k < field.size(); ++k) {
            f.locations.push_back(field[k] + 24.0 * j);
            f.colors.push_back(start[k]);
        }
    const std::vector<double> colors = sampled(-744, -2, f, 1, 20270102);
    ASSERT_EQ(colors.size(), f.locations.size());
    std::vector<double> counts(7, 0), expected(7, 0);
    for (int j = 0; j < copies; ++j)
        ++counts[static_cast<size_t>(colors[static_cast<size_t>(j) * field.size()]) - 1];
    const double first = std::exp(-2.0) / (std::exp(-2.0) + 6);
    for (int c = 0; c < 7; ++c)
        expected[c] = copies * (c == 0 ? first : (1 - first) / 6);
    const ChiSquare test = ::chiSquare(counts, expected);
    EXPECT_LT(test.statistic, chiSquareQuantile(test.freedom, 3.719)) << counts[0] << " of colour 1";
}

}  // namespace
