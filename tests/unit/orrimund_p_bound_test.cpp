// Orrimund's P against the exact values, for p in [0, 1]: within the bound
// its help states, (2d + R) eps P + 2^-1073 for R rows and d items.
#include "exact_probability.h"
#include "probability_cases.h"
#include "standin.h"

#include <gtest/gtest.h>

namespace {

TEST(ProbabilityBound, OrrimundWithinItsStatedBound)
{
    for (const ProbabilityCase &c : probabilityCases()) {
        const auto result = standin::call(mexFunction, 2, {standin::makeRow(c.x), standin::makeScalar(c.k),
                                                           standin::makeColumn(c.p)});
        ASSERT_FALSE(result.error);
        const std::vector<double> got = standin::asDoubles(result.outputs[1].get());
        const ExactRows exact = exactProbabilities(c.x, c.k, c.p);
        ASSERT_EQ(got.size(), exact.rows.size());
        ASSERT_FALSE(exact.total.limbs.empty());
        const uint64_t units = 2 * c.p.size() + got.size();
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(withinBound(got[i], exact.rows[i], exact.total, units)) << c.x.size() << " " << c.k << " row " << i;
    }
}

// The check itself: a value one part in 2^40 off is outside the bound.
TEST(ProbabilityBound, TheCheckRefusesWhatIsOff)
{
    const ExactRows exact = exactProbabilities({1, 2, 3}, 2, {0.75, 0.5, 0.25});
    // Rows: {1,2} 0.75*0.5*0.75, {1,3} 0.75*0.5*0.25, {2,3} 0.25*0.5*0.25: 9/16, 3/16, 1/16 of the 13/16 total.
    EXPECT_TRUE(withinBound(9.0 / 13, exact.rows[0], exact.total, 1));
    EXPECT_FALSE(withinBound(9.0 / 13 * (1 + 0x1p-40), exact.rows[0], exact.total, 8));
    EXPECT_TRUE(withinBound(1.0 / 13, exact.rows[2], exact.total, 1));
}

}  // namespace
