// OrrimundSample's draws at fixed seeds against exact laws: the frequency of
// each K-subset against Orrimund's P in exact rationals on small cases, and
// on a design of hundreds of items in many blocks, the number drawn from a
// part of the items against its law from the symmetric sums.
#include "chi_square.h"
#include "design/symmetric_sums.h"
#include "sample_model.h"
#include "standin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace {

using standin::makeColumn;
using standin::makeScalar;

std::vector<double> draws(const std::vector<double> &p, int k, int m, double seed)
{
    const auto result = standin::call(mexFunction, 1, {makeColumn(p), makeScalar(k), makeScalar(m), makeScalar(seed)});
    EXPECT_FALSE(result.error) << result.error->text;
    if (result.error)
        return {};
    EXPECT_EQ(standin::dimensions(result.outputs[0].get()), (std::vector<int64_t>{m, k}));
    EXPECT_EQ(result.scratchHeld, 0u);
    return standin::values<double>(result.outputs[0]);
}

// Row t of R as a bit set of items from 0; 0xFFFFFFFF where it is not K
// increasing item numbers in 1..d.
uint32_t rowSet(const std::vector<double> &r, int m, int k, int d, int t)
{
    uint32_t set = 0;
    for (int j = 0; j < k; ++j) {
        const double item = r[t + static_cast<size_t>(m) * j];
        if (!(item >= 1 && item <= d && item == std::floor(item)) || (j > 0 && item <= r[t + size_t(m) * (j - 1)]))
            return 0xFFFFFFFF;
        set |= 1u << static_cast<int>(item - 1);
    }
    return set;
}

// Odds about 2^16: the sums of 4 of them lie about 2^64, where the
// extended scale steps, so the two parts of a chance often sit a step apart.
std::vector<double> largeOdds()
{
    std::vector<double> p;
    for (int i = 0; i < 8; ++i) {
        const double w = 0x1p16 * (0.6 + 0.15 * i);
        p.push_back(w / (1 + w));
    }
    return p;
}

TEST(OrrimundSampleLaw, SubsetFrequenciesFollowOrrimundsP)
{
    const struct {
        std::vector<double> p;
        int k;
    } cases[] = {
        {{0.9, 0.5, 0.2, 0.1}, 2},
        {{0.3, 0.3, 0.3, 0.3, 0.3}, 2},                       // ties: every pair alike
        {{0.3, 0.3 + 1e-12, 0.7, 0.7, 0.05, 0.95}, 3},         // near-ties
        {{1e-3, 0.999, 0.5, 0.5, 1e-6, 1 - 1e-9, 0.2}, 3},     // extreme odds
        {{1, 0, 0.4, 0.6, 0.5, 1, 0.25}, 4},                   // certain and impossible items
        {{0.2, 0.4, 0.6, 0.8, 0.3, 0.7}, 5},                   // K = d - 1
        {{0.2, 0.4, 0.6, 0.8, 0.3, 0.7, 0.1, 0.9}, 1},
        {{0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85, 0.95, 0.5}, 5},  // 252 subsets, several blocks
        {largeOdds(), 4},  // sums on either side of a step of the extended scale
    };
    const int m = 40000;
    for (size_t c = 0; c < std::size(cases); ++c) {
        const auto &p = cases[c].p;
        const int d = static_cast<int>(p.size()), k = cases[c].k;
        const std::vector<double> r = draws(p, k, m, 1000 + c);
        ASSERT_EQ(r.size(), size_t(m) * k);
        std::map<uint32_t, double> count;
        for (int t = 0; t < m; ++t)
            count[rowSet(r, m, k, d, t)] += 1;
        std::vector<double> observed, expected;
        for (const auto &subset : modelSampleLaw(p, k)) {
            observed.push_back(count[subset.first]);
            expected.push_back(m * subset.second);
            count.erase(subset.first);
        }
        EXPECT_TRUE(count.empty()) << "case " << c << ": a row that is no K-subset of the items";
        const ChiSquare x = chiSquare(observed, expected);
        EXPECT_LT(x.statistic, chiSquareQuantile(std::max(x.freedom, 1), 3.719)) << "case " << c;
    }
}

// e_t(w) for t = 0..k, on the extended scale.
std::vector<Wide> sums(const std::vector<double> &p, int k)
{
    std::vector<Wide> w, poly(k + 1);
    for (double x : p)
        w.push_back(wideOf(x / (1 - x)));
    productOfItems(poly.data(), k, w.data(), static_cast<int64_t>(w.size()));
    return poly;
}

// How many of the items of A a draw holds: e_j(A) e_{k-j}(B) / e_k(A and B).
// A is every third item, so its members fall in every block and on either
// half of the generator's blocks; K is past one band of the sums' pass.
TEST(OrrimundSampleLaw, CountInAPartFollowsItsLawOverManyBlocksAndBands)
{
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> uniform(-4, 4);
    const int d = 1500, k = 600, m = 6000;
    std::vector<double> p(d), a, b;
    for (int i = 0; i < d; ++i) {
        p[i] = 1 / (1 + std::exp(-uniform(random) - (i % 3 == 0 ? 0.5 : 0)));
        (i % 3 == 0 ? a : b).push_back(p[i]);
    }
    const std::vector<Wide> ea = sums(a, k), eb = sums(b, k), all = sums(p, k);
    std::vector<double> expected(k + 1), observed(k + 1, 0);
    for (int j = 0; j <= k; ++j)
        expected[j] = m * std::exp(wideLog(wideTimes(ea[j], eb[k - j])) - wideLog(all[k]));
    const std::vector<double> r = draws(p, k, m, 77);
    for (int t = 0; t < m; ++t) {
        int inA = 0;
        for (int j = 0; j < k; ++j)
            inA += static_cast<int>(r[t + size_t(m) * j] - 1) % 3 == 0;
        observed[inA] += 1;
    }
    const ChiSquare x = chiSquare(observed, expected);
    EXPECT_LT(x.statistic, chiSquareQuantile(x.freedom, 3.719));
    EXPECT_GT(x.statistic, chiSquareQuantile(x.freedom, -3.719));
}

}  // namespace
