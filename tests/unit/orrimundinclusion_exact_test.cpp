// OrrimundInclusion against the exact rationals of the design (design_model.h)
// on small cases chosen to be hard: extreme odds, p of 0 and 1, ties and
// near-ties of every kind; and on large cases against a second method.
#include "design_model.h"
#include "standin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>

namespace {

using standin::makeColumn;

// The bounds the help states, in units of eps = 2^-52.
double piBound(int d, int k) { return (4.0 * d + 2.0 * k + 8) * 0x1p-52; }
double jointBound(int d, int k) { return 2048 * (piBound(d, k) + 0x1p-51); }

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
    const double tiny = 1e-300, nearOne = 1 - 0x1p-53;
    const struct {
        const char *what;
        std::vector<double> p;
    } cases[] = {
        {"one item", {0.3}},
        {"worked", {0.9, 0.5, 0.2, 0.1}},
        {"all tied", {0.3, 0.3, 0.3, 0.3, 0.3, 0.3}},
        {"tied pairs", {0.2, 0.2, 0.7, 0.7, 0.45, 0.45, 0.9}},
        {"near-ties by one ulp", {0.5, 0.5 + 0x1p-53, 0.5 - 0x1p-54, 0.25, 0.25 + 0x1p-54, 0.8}},
        {"near-ties by 1e-9", {0.4, 0.4 + 1e-9, 0.4 + 2e-9, 0.6, 0.6 - 1e-9, 0.1}},
        {"near-ties near 1", {nearOne, 1 - 0x1p-52, 1 - 0x1p-50, 0.999999, 0.5, 0.2}},
        {"near-ties near 0", {1e-12, 1.0000001e-12, 2e-12, 0.5, 0.6, 1e-3}},
        {"extreme odds", {tiny, 1e-200, 0.5, nearOne, 1 - 1e-10, 1e-30, 0.99}},
        {"subnormal p", {4.9e-324, 1e-310, 0.5, 0.5, 0.7}},
        {"zeros and ones", {0, 1, 0.5, 0.25, 1, 0, 0.75}},
        {"only zeros and ones", {0, 1, 1, 0}},
    };
    for (const auto &c : cases)
        expectExact(c.what, c.p);
}

TEST(OrrimundInclusion, ExactOnRandomCases)
{
    std::mt19937_64 random(20261231);
    std::uniform_real_distribution<double> uniform(0, 1), exponent(-40, 0);
    for (int n = 0; n < 40; ++n) {
        const int d = 2 + n % 11;
        std::vector<double> p(d);
        for (double &x : p)
            x = n % 3 == 0 ? std::pow(10.0, exponent(random)) : uniform(random);
        if (n % 4 == 1)
            p[d - 1] = p[0];  // a tie among random values
        expectExact("random case " + std::to_string(n), p);
    }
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

}  // namespace
