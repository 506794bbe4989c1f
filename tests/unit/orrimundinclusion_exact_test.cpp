// OrrimundInclusion against the exact rationals of the design (design_model.h)
// on small cases chosen to be hard: extreme odds, p of 0 and 1, ties and
// near-ties of every kind; and on large cases against a second method.
#include "design/design_items.h"
#include "design/inclusion.h"
#include "design/joint_inclusion.h"
#include "design_cases.h"
#include "design_model.h"
#include "standin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>

namespace {

using standin::makeColumn;

double piBound(int d, int k) { return designPiBound(d, k); }
double jointBound(int d, int k) { return designJointBound(d, k); }

struct Computed {
    std::vector<double> pi, pikl;
};

Computed inclusion(const std::vector<double> &p, int k)
{
    const auto result = standin::call(mexFunction, 2, {makeColumn(p), standin::makeScalar(k)});
    EXPECT_FALSE(result.error) << result.error->text;
    EXPECT_EQ(result.scratchHeld, 0u);
    if (result.error)
        return {};
    return {standin::values<double>(result.outputs[0]), standin::values<double>(result.outputs[1])};
}

// Every K for which the design is defined, each pi and pi_ij within its bound.
void expectExact(const std::string &what, const std::vector<double> &p)
{
    const int d = static_cast<int>(p.size());
    const int certain = static_cast<int>(std::count(p.begin(), p.end(), 1.0));
    const int possible = static_cast<int>(std::count_if(p.begin(), p.end(), [](double x) { return x > 0; }));
    for (int k = certain; k <= possible; ++k) {
        const ModelDesign exact = modelDesign(p, k);
        const Computed got = inclusion(p, k);
        if (got.pi.empty())
            return;
        double worstPi = 0, worstJoint = 0;
        for (int i = 0; i < d; ++i)
            worstPi = std::max(worstPi, modelRelativeError(got.pi[i], exact.pi[i]));
        for (size_t ij = 0; ij < exact.pikl.size(); ++ij)
            worstJoint = std::max(worstJoint, modelRelativeError(got.pikl[ij], exact.pikl[ij]));
        if (std::getenv("DESIGN_ERRORS"))
            std::printf("%-24s K %2d  pi %.2g eps  pi_ij %.2g eps\n", what.c_str(), k, worstPi / 0x1p-52,
                        worstJoint / 0x1p-52);
        EXPECT_LE(worstPi, piBound(d, k)) << what << ", K = " << k;
        EXPECT_LE(worstJoint, jointBound(d, k)) << what << ", K = " << k;
    }
}

TEST(OrrimundInclusion, ExactOnHardCases)
{
    for (const DesignCase &c : hardDesignCases())
        expectExact(c.what, c.p);
}

TEST(OrrimundInclusion, ExactOnRandomCases)
{
    std::mt19937_64 random(20261231);
    for (int n = 0; n < 40; ++n)
        expectExact("random case " + std::to_string(n), randomDesignP(n, random));
}

// Two groups of equal odds: pi of each from the binomial sums, in logs.
std::pair<double, double> twoGroupPi(int a, double wa, int b, double wb, int k)
{
    std::vector<long double> terms;
    long double top = -INFINITY;
    for (int t = std::max(0, k - b); t <= std::min(a, k); ++t) {
        const long double lt = std::lgamma(a + 1.0L) - std::lgamma(t + 1.0L) - std::lgamma(a - t + 1.0L) +
                               std::lgamma(b + 1.0L) - std::lgamma(k - t + 1.0L) - std::lgamma(b - k + t + 1.0L) +
                               t * std::log(static_cast<long double>(wa)) + (k - t) * std::log(static_cast<long double>(wb));
        terms.push_back(lt);
        top = std::max(top, lt);
    }
    long double all = 0, first = 0, second = 0;
    int t = std::max(0, k - b);
    for (long double lt : terms) {
        const long double e = std::exp(lt - top);
        all += e;
        first += e * t / a;
        second += e * (k - t) / b;
        ++t;
    }
    return {static_cast<double>(first / all), static_cast<double>(second / all)};
}

// Thousands of items, where every plain product underflows or overflows.
TEST(OrrimundInclusion, LargeDesignsStayFinite)
{
    const struct {
        int a;
        double pa;
        int b;
        double pb;
        int k;
    } cases[] = {
        {3000, 0.5, 2000, 0.01, 1500},
        {8000, 1e-6, 2000, 0.9, 1500},
        {1000, 1 - 1e-12, 9000, 1e-200, 1001},
        {4000, 0.3, 4000, 0.3 + 1e-12, 2000},
    };
    for (const auto &c : cases) {
        std::vector<double> p(c.a, c.pa);
        p.insert(p.end(), c.b, c.pb);
        const auto result = standin::call(mexFunction, 1, {makeColumn(p), standin::makeScalar(c.k)});
        ASSERT_FALSE(result.error);
        const std::vector<double> pi = standin::values<double>(result.outputs[0]);
        const double wa = c.pa / (1 - c.pa), wb = c.pb / (1 - c.pb);
        const auto [first, second] = twoGroupPi(c.a, wa, c.b, wb, c.k);
        double sum = 0;
        for (double x : pi) {
            ASSERT_TRUE(std::isfinite(x));
            sum += x;
        }
        EXPECT_NEAR(sum, c.k, 1e-11 * c.k) << c.a << " + " << c.b;
        EXPECT_NEAR(pi[0], first, 1e-12 * first) << c.a << " + " << c.b;
        EXPECT_NEAR(pi[c.a - 1], first, 1e-12 * first);
        EXPECT_NEAR(pi[c.a], second, 1e-12 * second);
    }
}

const Scratch plainScratch = {[](size_t bytes, const char *) { return std::malloc(bytes); }, std::free};

// Random p in (0, 1) with odds over a factor of about exp(spread) (below
// exp(70), so that no p rounds to 1), every seventh tied to one before it.
std::vector<double> spreadP(std::mt19937_64 &random, int d, double spread)
{
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<double> p(d);
    for (double &x : p) {
        const double logOdds = std::min(35.0, spread * (uniform(random) - 0.5));
        x = logOdds > 0 ? 1 / (1 + std::exp(-logOdds)) : std::exp(logOdds) / (1 + std::exp(logOdds));
    }
    for (int i = 0; i + 7 < d; i += 7)
        p[i + 7] = p[i];
    return p;
}

// The plain-double sums against the extended scale they stand in for, each
// pi within the stated bound of the other, over sizes where the rows are
// renormalised many times and every fast-form check is near its use.
TEST(OrrimundInclusion, FastFormAgreesWithTheExtendedScale)
{
    std::mt19937_64 random(41);
    const struct {
        int d, k;
        double spread;
    } cases[] = {{40, 20, 4}, {700, 90, 12}, {1500, 1300, 30}, {2500, 400, 1400}, {3000, 1, 40}};
    for (const auto &c : cases) {
        const std::vector<double> p = spreadP(random, c.d, c.spread);
        FreeItems items = freeItemsOf(p.data(), c.d, c.k, plainScratch);
        std::vector<double> fast(2 * items.count), wide(2 * items.count);
        const double logFast = inclusionOfFree(items, plainScratch, fast.data(), fast.data() + items.count);
        const double logWide = wideInclusionOfFree(items, plainScratch, wide.data(), wide.data() + items.count);
        double worst = 0;
        for (size_t f = 0; f < fast.size(); ++f)
            worst = std::max(worst, std::fabs(fast[f] - wide[f]) / wide[f]);
        EXPECT_LE(worst, 2 * piBound(c.d, c.k)) << c.d << ", " << c.k;
        EXPECT_NEAR(logFast, logWide, 1e-12 * std::fabs(logWide)) << c.d << ", " << c.k;
        releaseFree(items, plainScratch);
    }
}

// Threads share the blocks of pi and the pairs of pi_ij; the bits are those
// of one thread whatever their number.
TEST(OrrimundInclusion, SameBitsOnAnyThreadCount)
{
    std::mt19937_64 random(43);
    for (const auto &[d, k] : {std::pair<int, int>{3000, 700}, {900, 60}}) {
        const std::vector<double> p = spreadP(random, d, 8);
        std::vector<std::vector<double>> pi(3), pikl(3);
        const int threads[] = {1, 3, 8};
        for (int t = 0; t < 3; ++t) {
            pi[t].resize(d);
            inclusionProbabilities(p.data(), d, k, plainScratch, Workers{threads[t], nullptr}, pi[t].data());
            if (d <= 1000) {
                // NaN where the kernel might leave an entry: then no two runs compare equal.
                pikl[t].assign(static_cast<size_t>(d) * d, std::nan(""));
                jointInclusion(p.data(), d, k, pi[t].data(), plainScratch, Workers{threads[t], nullptr}, pikl[t].data());
            }
        }
        for (int t = 1; t < 3; ++t) {
            EXPECT_EQ(std::memcmp(pi[t].data(), pi[0].data(), sizeof(double) * d), 0) << threads[t] << " threads, " << d;
            EXPECT_TRUE(pikl[t] == pikl[0]) << threads[t] << " threads, " << d;
        }
    }
}

}  // namespace
