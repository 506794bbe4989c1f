// The sampler against the exact joint law of a tiny field: 10^5 copies of
// it, far apart, in one call; after enough sweeps each copy's state is an
// independent draw, and their frequencies meet the law
//   P(x) proportional to exp(betaV * agreeing vertical pairs + betaH * agreeing horizontal pairs)
// by a chi-square test at a fixed seed.
#include "calvetta_sample_model.h"
#include "calvettasample_calls.h"
#include "chi_square.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const int copies = 100000;
// Three rows a copy: a multiple of 4 keeps every raw row's place, and no
// cell of one copy is within 4 of another's.
const double copyStride = 12;

struct Pair {
    int s, t;
    bool vertical;
};

std::vector<Pair> pairsOf(const std::vector<double> &loc)
{
    std::vector<Pair> pairs;
    for (int s = 0; s < static_cast<int>(loc.size()); ++s)
        for (int t = s + 1; t < static_cast<int>(loc.size()); ++t)
            if (calvetta_sample_model::neighbours(loc.data(), s, t)) {
                const int64_t d = calvetta_model::rounded(loc[s]) - calvetta_model::rounded(loc[t]);
                pairs.push_back({s, t, d == 4 || d == -4});
            }
    return pairs;
}

// The state's index: item s's color c is digit s (c - 1) in base 7.
std::vector<double> exactLaw(double bv, double bh, const std::vector<double> &loc)
{
    const std::vector<Pair> pairs = pairsOf(loc);
    const int m = static_cast<int>(loc.size());
    const int states = static_cast<int>(std::pow(7, m));
    std::vector<double> law(static_cast<size_t>(states));
    double total = 0;
    for (int x = 0; x < states; ++x) {
        std::vector<int> color(static_cast<size_t>(m));
        for (int s = 0, rest = x; s < m; ++s, rest /= 7)
            color[s] = rest % 7;
        double exponent = 0;
        for (const Pair &p : pairs)
            if (color[p.s] == color[p.t])
                exponent += p.vertical ? bv : bh;
        law[x] = std::exp(exponent);
        total += law[x];
    }
    for (double &p : law)
        p /= total;
    return law;
}

std::vector<double> stateCounts(const std::vector<double> &colors, int m)
{
    std::vector<double> counts(static_cast<size_t>(std::pow(7, m)));
    for (int j = 0; j < copies; ++j) {
        int x = 0;
        for (int s = m - 1; s >= 0; --s)
            x = 7 * x + static_cast<int>(colors[static_cast<size_t>(j * m + s)]) - 1;
        ++counts[x];
    }
    return counts;
}

// Pearson's statistic over the states expected 5 times or more, the rest
// pooled into one cell; and its degrees of freedom.
void chiSquare(const std::vector<double> &counts, const std::vector<double> &law, double *statistic, int *df)
{
    double pooledCount = 0, pooledExpected = 0;
    *statistic = 0;
    *df = -1;
    for (size_t x = 0; x < law.size(); ++x) {
        const double expected = copies * law[x];
        if (expected < 5) {
            pooledCount += counts[x];
            pooledExpected += expected;
            continue;
        }
        *statistic += (counts[x] - expected) * (counts[x] - expected) / expected;
        ++*df;
    }
    if (pooledExpected > 0) {
        *statistic += (pooledCount - pooledExpected) * (pooledCount - pooledExpected) / pooledExpected;
        ++*df;
    }
}

// The upper 10^-4 point of chi-square (Wilson and Hilferty).
double criticalValue(int df)
{
    const double z = 3.719, k = df;
    return k * std::pow(1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k)), 3);
}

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
        SampleField f;
        for (int j = 0; j < copies; ++j)
            for (double x : c.field) {
                f.locations.push_back(x + copyStride * j);
                f.colors.push_back(1);
            }
        const std::vector<double> colors = sampled(bv, bh, f, 15, 20270101);
        ASSERT_EQ(colors.size(), f.locations.size()) << c.what;
        double statistic;
        int df;
        chiSquare(stateCounts(colors, m), exactLaw(bv, bh, c.field), &statistic, &df);
        EXPECT_LT(statistic, criticalValue(df)) << c.what << ": " << df << " degrees of freedom";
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
            f.locations.push_back(field[k] + 2 * copyStride * j);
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
