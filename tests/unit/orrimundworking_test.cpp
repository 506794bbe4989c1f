// OrrimundWorking through the stand-in host: the design of its result,
// by the exact rationals on small cases and by pi (inclusion.h, which the
// module holds) on large ones; the checks in their order and the help's table.
#include "design/inclusion.h"
#include "design_errors.h"
#include "design_model.h"
#include "standin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <random>

namespace {

using standin::makeColumn;
using standin::makeScalar;

const std::vector<DesignError> errors = designErrors(designPik, 1);

std::vector<double> working(const std::vector<double> &pik, int k)
{
    const auto result = standin::call(mexFunction, 1, {makeColumn(pik), makeScalar(k)});
    EXPECT_FALSE(result.error) << result.error->text;
    if (result.error)
        return {};
    EXPECT_EQ(result.scratchHeld, 0u);
    return standin::values<double>(result.outputs[0]);
}

// The free items' targets: pik * (K - c) / (their sum), c the items at 1.
std::vector<double> targets(const std::vector<double> &pik, int k)
{
    double free = 0;
    int certain = 0;
    for (double x : pik) {
        certain += x == 1;
        free += x < 1 ? x : 0;
    }
    std::vector<double> t(pik);
    for (double &x : t)
        if (x < 1 && free > 0)
            x = x * (k - certain) / free;
    return t;
}

// Random pik in (0, 1) summing to K up to rounding, spread over a factor
// of about exp(spread), narrowed until none reaches 1.
std::vector<double> randomPik(std::mt19937_64 &random, int d, int k, double spread)
{
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<double> u(d), pik(d);
    for (double &x : u)
        x = uniform(random) - 0.5;
    for (;; spread *= 0.8) {
        double sum = 0;
        for (int i = 0; i < d; ++i)
            sum += pik[i] = std::exp(spread * u[i]);
        for (double &x : pik)
            x *= k / sum;
        if (*std::max_element(pik.begin(), pik.end()) < 1)
            return pik;
    }
}

TEST(OrrimundWorking, ExactDesignOfTheResult)
{
    std::mt19937_64 random(7);
    for (int n = 0; n < 30; ++n) {
        const int d = 3 + n % 10, k = 1 + n % (d - 1);
        const bool fixed = n % 5 == 0 && k >= 2;  // one item at 1, one at 0
        std::vector<double> pik = randomPik(random, d - 2 * fixed, k - fixed, n % 2 ? 8 : 2);
        if (fixed) {
            pik.insert(pik.begin(), 1);
            pik.push_back(0);
        }
        const std::vector<double> p = working(pik, k);
        ASSERT_EQ(p.size(), pik.size());
        const ModelDesign exact = modelDesign(p, k);
        const std::vector<double> t = targets(pik, k);
        for (int i = 0; i < d; ++i)
            EXPECT_LE(modelRelativeError(t[i], exact.pi[i]), 1e-12) << "case " << n << ", item " << i;
        EXPECT_NEAR(std::accumulate(p.begin(), p.end(), 0.0), k, 1e-12 * k);
    }
}

// Targets near 0 and 1 among few items, where the design couples them most.
TEST(OrrimundWorking, ExtremeTargets)
{
    const struct {
        std::vector<double> pik;
        int k;
    } cases[] = {
        {{1e-300, 0.3, 0.7}, 1},
        {{0.999999999, 0.5000000005, 0.5000000005}, 2},
        {{1e-12, 1e-12, 1 - 2e-12}, 1},
        {{0.9999, 0.9999, 0.0001, 0.0001}, 2},
    };
    for (const auto &c : cases) {
        const std::vector<double> p = working(c.pik, c.k);
        ASSERT_EQ(p.size(), c.pik.size());
        const ModelDesign exact = modelDesign(p, c.k);
        const std::vector<double> t = targets(c.pik, c.k);
        // A p near 1 holds its odds to eps / (1 - p) only: the help's limit.
        double coarsest = 0;
        for (double x : p)
            coarsest = x < 1 ? std::max(coarsest, 0x1p-52 / (1 - x)) : coarsest;
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_LE(modelRelativeError(t[i], exact.pi[i]), 1e-12 + coarsest) << c.pik[0] << ", item " << i;
    }
}

// Where plain products underflow, and with items at 0 and 1.
TEST(OrrimundWorking, LargeDesignsReproducePik)
{
    std::mt19937_64 random(11);
    const struct {
        int d, k;
        double spread;
    } cases[] = {{2000, 200, 6}, {1200, 600, 12}, {800, 700, 3}};
    for (const auto &c : cases) {
        std::vector<double> pik = randomPik(random, c.d, c.k, c.spread);
        const std::vector<double> p = working(pik, c.k);
        ASSERT_EQ(p.size(), pik.size());
        std::vector<double> pi(p.size());
        const Scratch plain = {[](size_t bytes, const char *) { return std::malloc(bytes); }, std::free};
        inclusionProbabilities(p.data(), c.d, c.k, plain, pi.data());
        const std::vector<double> t = targets(pik, c.k);
        double worst = 0;
        for (int i = 0; i < c.d; ++i)
            worst = std::max(worst, std::fabs(pi[i] - t[i]) / t[i]);
        EXPECT_LE(worst, 1e-12) << c.d << ", " << c.k;
        EXPECT_NEAR(std::accumulate(p.begin(), p.end(), 0.0), c.k, 1e-12 * c.k);
    }
}

TEST(OrrimundWorking, ZerosAndOnesStay)
{
    const std::vector<double> p = working({0, 1, 0.5, 0.5, 0, 1}, 3);
    ASSERT_EQ(p.size(), 6u);
    const std::vector<double> want = {0, 1, 0.5, 0.5, 0, 1};
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_NEAR(p[i], want[i], 1e-15);
    EXPECT_EQ(working({1, 1, 0}, 2), (std::vector<double>{1, 1, 0}));
    EXPECT_EQ(working({0, 0}, 0), (std::vector<double>{0, 0}));
}

TEST(OrrimundWorking, ChecksInOrder)
{
    EXPECT_EQ(firstUnmetDesignError(errors), "");
}

TEST(OrrimundWorking, HelpListsTheChecksInOrder)
{
    EXPECT_EQ(firstUnlistedDesignError(TESSALY_HELP_DIR "/OrrimundWorking.m", errors), "");
}

}  // namespace
