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

}  // namespace
