// Sizes to targets against the rule as it reads in exact rationals
// (survey_model.h): rounds over every unit until none reaches 1.
#include "design/size_targets.h"
#include "survey_model.h"

#include "counted_scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace {

const Scratch plainScratch = countedScratch;

// The -1 fill makes an entry that was left unwritten stand out, since no target is negative.
// Scratch is checked after each call, so every design in these tests also tests its release.
std::vector<double> targets(const std::vector<double> &x, int n, int64_t *capped = nullptr)
{
    std::vector<double> pik(x.size(), -1);
    const int64_t c = sizeTargets(x.data(), static_cast<int64_t>(x.size()), n, plainScratch, pik.data());
    EXPECT_EQ(scratchHeld(), 0);
    if (capped)
        *capped = c;
    return pik;
}

void expectAsModel(const std::string &what, const std::vector<double> &x, int n)
{
    ASSERT_EQ(checkSizes(x.data(), static_cast<int64_t>(x.size()), n), SizesCheck::fine) << what;
    const std::vector<double> got = targets(x, n);
    const std::vector<mpq_class> exact = modelExactTargets(x, n);
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        EXPECT_TRUE(modelTargetClose(got[i], exact[i], n)) << what << ", unit " << i << ": " << got[i];
        // Exact equality, because a unit at the cap is set to 1, not scaled to something near it.
        if (exact[i] >= 1) {
            EXPECT_EQ(got[i], 1) << what << ", unit " << i;  // the rule's certainty units, at exactly 1
        }
        // A target is 0 for a zero size or n = 0 and for nothing else, so a positive size, however
        // small beside the rest, must not underflow to 0.
        EXPECT_EQ(got[i] == 0, x[i] == 0 || n == 0) << what << ", unit " << i;
        EXPECT_LE(got[i], 1.0);
        sum += got[i];
    }
    // Capping hands what is left of n to the other units, so the total stays n. The tolerance
    // grows with n but stays at 1e-13 for n = 0.
    EXPECT_NEAR(sum, n, 1e-13 * std::max(n, 1)) << what;
}

TEST(SizeTargets, AsTheRuleReads)
{
    // The cascade needs three capping rounds: 5 * 256 / 1023 is 1.25, so 512 and 256 go first;
    // then 3 * 128 / 255 is about 1.5, and 2 * 64 / 127 just passes 1. The last 1 is shared over
    // 63, where 32 gets about 0.51. On the boundary, 2 * 2 / 4 is exactly 1 with no excess to
    // share.
    const struct {
        const char *what;
        std::vector<double> x;
        int n;
    } cases[] = {
        {"none capped", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3},
        {"one capped", {1, 1, 1, 1, 20}, 2},
        {"a cascade", {1, 2, 4, 8, 16, 32, 64, 128, 256, 512}, 5},
        {"exactly one on the boundary", {1, 1, 2}, 2},
        {"zeros among them", {0, 3, 0, 1, 1, 0, 5}, 3},
        {"n = 0", {1, 2, 3}, 0},
        {"n the positive count", {0.5, 7, 0, 1e-3}, 3},
        {"ties at the cap", {5, 5, 5, 1, 1, 1}, 4},
        {"sizes near overflow", {1e308, 1.7e308, 3e307, 1e300}, 2},
        {"sizes near underflow", {4.9e-324, 1e-310, 3e-320, 2e-315}, 2},
        {"tiny beside huge", {1e300, 1, 1, 1}, 2},
        // Once the huge ones are at 1, the tiny ones share what is left.
        {"tiny left after huge", {1e300, 1e-300, 1}, 2},
        {"subnormal left after near realmax", {1.7e308, 4.9e-324}, 2},
        {"near realmax and subnormal, the subnormal left", {1.7e308, 1.7e308, 4.9e-324, 1e-320, 3}, 4},
        {"one unit", {3}, 1},
        {"empty", {}, 0},
    };
    for (const auto &c : cases)
        expectAsModel(c.what, c.x, c.n);
}

TEST(SizeTargets, RandomDesigns)
{
    std::mt19937_64 random(2028);
    std::lognormal_distribution<double> size(0, 2);
    for (int t = 0; t < 200; ++t) {
        const int d = 1 + t % 60;
        std::vector<double> x(d);
        for (double &v : x)
            v = t % 5 == 0 ? std::floor(size(random)) : size(random);  // some zeros and ties
        // n runs from 1 to the number of positive sizes, or is 0 where flooring left none, so
        // checkSizes accepts each design.
        int positive = 0;
        for (double v : x)
            positive += v > 0;
        expectAsModel("random design " + std::to_string(t), x, positive == 0 ? 0 : 1 + t % positive);
    }
}

// The sizes sum to 54, so 20 and 30 get about 1.1 and 1.7 and both are capped in one round. The 1
// left over four equal units is 0.25, which a double holds exactly.
TEST(SizeTargets, CountsTheCapped)
{
    int64_t capped = -1;
    const std::vector<double> pik = targets({1, 1, 1, 1, 20, 30}, 3, &capped);
    EXPECT_EQ(capped, 2);
    EXPECT_EQ(pik[4], 1);
    EXPECT_EQ(pik[5], 1);
    EXPECT_EQ(pik[0], 0.25);
}

// The order is by kind of fault, not by position: -1 stands before INFINITY in the second case,
// yet notFinite is the answer. An infinite negative size also counts as not finite, and too few
// positive sizes is reported only when every value is acceptable.
TEST(SizeTargets, ChecksInOrder)
{
    const struct {
        std::vector<double> x;
        int n;
        SizesCheck check;
    } cases[] = {
        {{1, NAN, -1, INFINITY}, 1, SizesCheck::notANumber},
        {{1, -1, INFINITY}, 1, SizesCheck::notFinite},
        {{1, -INFINITY}, 1, SizesCheck::notFinite},
        {{1, -1, 0}, 1, SizesCheck::negative},
        {{1, 0, 2}, 3, SizesCheck::tooFewPositive},
        {{0, 0}, 1, SizesCheck::tooFewPositive},
        {{0, 0}, 0, SizesCheck::fine},
        {{1, 0, 2}, 2, SizesCheck::fine},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checkSizes(c.x.data(), static_cast<int64_t>(c.x.size()), c.n), c.check);
}

}  // namespace
