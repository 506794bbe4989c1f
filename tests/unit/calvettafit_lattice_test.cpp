// The lattice's fit over a census: at the maximum that coordinate ascent on
// the plain model's ll finds, for w in {1, 2, 3, 5}, q in {2, 3}, with and
// without colour terms; its naive errors from the model's Hessian; and the
// fields it cannot fit whole: an absent colour, an absent reference colour,
// a parameter that does not enter ll, a maximum at infinity.
#include "lattice_fields.h"
#include "fit/lattice_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

const FitSettings settings{1e-12, 100};

LatticeFit fitOf(const lattice_model::Lattice &lattice, const LatticeField &f, std::vector<double> start = {},
                 FitSettings s = settings)
{
    std::vector<uint32_t> codes(static_cast<size_t>(f.size()));
    const LatticeCensus census =
        takeLatticeCensus(modelOf(lattice), {f.size(), f.locations.data(), f.colors.data(), nullptr}, plainScratch,
                          codes.data());
    start.resize(static_cast<size_t>(lattice.parameters()), 0);
    return fitLattice(modelOf(lattice), census, start.data(), s);
}

double modelLl(const lattice_model::Lattice &lattice, const LatticeField &f, const std::vector<double> &theta)
{
    return lattice_model::logLik(lattice, lattice_model::Params{theta}, f.size(), f.locations.data(), f.colors.data()).ll;
}

// The plain model's counts of every item, taken once: ll at any theta is
// then the sum of the log of each item's law at its own colour.
struct CountedField {
    lattice_model::Lattice lattice;
    std::vector<std::vector<int32_t>> v, h;
    std::vector<int> own;
    double ll(const std::vector<double> &theta) const
    {
        double total = 0, m, scale;
        std::vector<double> e(lattice.colors), law(lattice.colors);
        for (size_t s = 0; s < own.size(); ++s) {
            lattice_model::itemLaw(lattice, lattice_model::Params{theta}, v[s].data(), h[s].data(), e.data(), law.data(), &m, &scale);
            total += std::log(law[own[s] - 1]);
        }
        return total;
    }
};

CountedField counted(const lattice_model::Lattice &lattice, const LatticeField &f)
{
    CountedField c{lattice, {}, {}, {}};
    for (int64_t s = 0; s < f.size(); ++s) {
        c.v.emplace_back(lattice.colors);
        c.h.emplace_back(lattice.colors);
        lattice_model::counts(lattice, f.size(), f.locations.data(), f.colors.data(), s, c.v.back().data(), c.h.back().data());
        c.own.push_back(static_cast<int>(lattice_model::rounded(f.colors[s])));
    }
    return c;
}

// Coordinate ascent on the concave ll, each coordinate by golden section
// over a bracket shrunk round by round: the maximum to about 1e-9, by a
// route that shares nothing with Newton's.
std::vector<double> ascend(const lattice_model::Lattice &lattice, const LatticeField &f, const std::vector<bool> &free)
{
    const int k = lattice.parameters();
    const CountedField field = counted(lattice, f);
    std::vector<double> theta(static_cast<size_t>(k), 0);
    double span = 4;
    for (int round = 0; round < 60; ++round, span = std::fmax(span * 0.7, 1e-7))
        for (int i = 0; i < k; ++i) {
            if (!free[i])
                continue;
            double a = theta[i] - span, b = theta[i] + span;
            const double r = (std::sqrt(5.0) - 1) / 2;
            for (int it = 0; it < 60; ++it) {
                const double x1 = b - r * (b - a), x2 = a + r * (b - a);
                std::vector<double> t1 = theta, t2 = theta;
                t1[i] = x1, t2[i] = x2;
                if (field.ll(t1) > field.ll(t2))
                    b = x2;
                else
                    a = x1;
            }
            theta[i] = (a + b) / 2;
        }
    return theta;
}

TEST(LatticeFit, AtTheMaximumOfThePlainModel)
{
    std::mt19937_64 g(41);
    for (const LatticeSetting &s : validationSettings()) {
        const LatticeField f = randomLatticeField(g, s.lattice, 60, 60, true);
        const LatticeFit got = fitOf(s.lattice, f, {0.3, -0.2});
        ASSERT_EQ(got.end, FitEnd::converged) << s.name();
        std::vector<bool> free(got.identified, got.identified + got.parameters);
        const std::vector<double> best = ascend(s.lattice, f, free);
        for (int i = 0; i < got.parameters; ++i) {
            if (!free[i])
                continue;
            EXPECT_NEAR(got.params[i], best[i], 2e-5) << s.name() << ": parameter " << i;
        }
        std::vector<double> at(got.params, got.params + got.parameters);
        for (int i = 0; i < got.parameters; ++i)
            at[i] = free[i] ? at[i] : 0;
        EXPECT_GE(modelLl(s.lattice, f, at), modelLl(s.lattice, f, best) - 1e-10) << s.name();
        EXPECT_NEAR(got.ll, modelLl(s.lattice, f, at), 1e-10) << s.name();
        const lattice_model::Result m =
            lattice_model::logLik(s.lattice, lattice_model::Params{at}, f.size(), f.locations.data(), f.colors.data());
        for (int i = 0; i < got.parameters; ++i)
            EXPECT_NEAR(free[i] ? m.g[i] : 0, 0, 1e-5) << s.name();
    }
}

// The naive errors and covariance: the inverse of minus the model's H.
TEST(LatticeFit, NaiveCovariance)
{
    std::mt19937_64 g(42);
    const LatticeSetting s = validationSettings()[7];  // w 2, q 3, colour terms
    const LatticeField f = randomLatticeField(g, s.lattice, 300, 250, false);
    const LatticeFit got = fitOf(s.lattice, f);
    ASSERT_EQ(got.end, FitEnd::converged);
    const int k = got.parameters;
    const std::vector<double> at(got.params, got.params + k);
    const lattice_model::Result m =
        lattice_model::logLik(s.lattice, lattice_model::Params{at}, f.size(), f.locations.data(), f.colors.data());
    // (-H) times the covariance is the identity.
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            double product = 0;
            for (int p = 0; p < k; ++p)
                product += -m.h[i + p * k] * got.covariance[p + j * k];
            EXPECT_NEAR(product, i == j, 1e-9) << i << ", " << j;
        }
    for (int i = 0; i < k; ++i)
        EXPECT_DOUBLE_EQ(got.se[i], std::sqrt(got.covariance[i + i * k]));
}

// A colour no item has: alpha -Inf, and the rest fitted as if it were not
// a colour at all but for its share of nothing.
TEST(LatticeFit, AbsentColors)
{
    std::mt19937_64 g(43);
    const lattice_model::Lattice three{3, 3, true};
    LatticeField f = randomLatticeField(g, three, 200, 150, false);
    for (double &c : f.colors)
        c = c == 2 ? 3 : c;
    const LatticeFit got = fitOf(three, f);
    ASSERT_EQ(got.end, FitEnd::converged);
    EXPECT_TRUE(got.absent[1]);
    EXPECT_FALSE(got.absent[0] || got.absent[2]);
    EXPECT_EQ(got.params[2], -INFINITY);
    EXPECT_FALSE(got.identified[2]);
    EXPECT_TRUE(std::isnan(got.se[2]));
    // The same field with two colours, 3 recoded 2: the same fit.
    LatticeField two = f;
    for (double &c : two.colors)
        c = c == 3 ? 2 : c;
    const LatticeFit same = fitOf({3, 2, true}, two);
    for (int i : {0, 1})
        EXPECT_NEAR(got.params[i], same.params[i], 1e-10);
    EXPECT_NEAR(got.params[3], same.params[2], 1e-10);
    EXPECT_NEAR(got.ll, same.ll, 1e-9);

    for (double &c : f.colors)
        c = c == 1 ? 3 : c;
    const LatticeFit none = fitOf(three, f);
    EXPECT_TRUE(none.referenceAbsent);
    EXPECT_TRUE(std::isnan(none.params[0]));
}

// At w = 1 whole-number cells have no horizontal neighbours; one row has no
// vertical ones; and where only a combination of the two enters, neither is fitted.
TEST(LatticeFit, ParametersThatDoNotEnterLl)
{
    std::mt19937_64 g(44);
    const LatticeFit column = fitOf({1, 3, true}, randomLatticeField(g, {1, 3, true}, 100, 100, false));
    EXPECT_EQ(column.end, FitEnd::converged);
    EXPECT_TRUE(column.identified[0] && !column.identified[1] && column.identified[2] && column.identified[3]);
    EXPECT_TRUE(std::isnan(column.params[1]));
    EXPECT_EQ(column.se[1], INFINITY);
    const LatticeFit row = fitOf({5, 2, false}, {{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}, {1, 1, 2, 1, 2, 2, 1, 1, 2, 2}});
    EXPECT_TRUE(!row.identified[0] && row.identified[1]);
    EXPECT_EQ(row.end, FitEnd::converged);
    const LatticeFit alone = fitOf({5, 2, true}, {{1, 20, 40}, {1, 2, 1}});
    EXPECT_TRUE(!alone.identified[0] && !alone.identified[1] && alone.identified[2]);
}

// Two blocks apart, one of colour 1 and one of colour 2: every pair agrees,
// and ll rises for ever, in the three dimensions of the colour terms.
TEST(LatticeFit, MaximumAtInfinity)
{
    const lattice_model::Lattice two{3, 2, true};
    const LatticeField same{{1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 17, 18}, {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}};
    const LatticeFit got = fitOf(two, same);
    ASSERT_EQ(got.end, FitEnd::atInfinity);
    const std::vector<double> d(got.direction, got.direction + got.parameters);
    EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1, 1e-12);
    std::vector<double> near = d, far = d;
    for (int i = 0; i < 3; ++i)
        near[i] *= 8, far[i] *= 64;
    EXPECT_GT(modelLl(two, same, far), modelLl(two, same, near));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::isinf(got.params[i]), d[i] != 0);
}

// Independent colours of unequal shares: without colour terms the shares
// read as clustering; with them both weights are within 3 se of 0.
TEST(LatticeFit, IndependentFieldsWithUnequalShares)
{
    std::mt19937_64 g(45);
    for (int q : {2, 7}) {
        const lattice_model::Lattice lattice{4, q, true};
        LatticeField f;
        const std::vector<double> shares = q == 2 ? std::vector<double>{0.8, 0.2}
                                                  : std::vector<double>{0.5, 0.083, 0.083, 0.083, 0.083, 0.083, 0.085};
        std::discrete_distribution<int> color(shares.begin(), shares.end());
        for (int s = 1; s <= 100000; ++s) {
            f.locations.push_back(s);
            f.colors.push_back(color(g) + 1);
        }
        const LatticeFit with = fitOf(lattice, f);
        ASSERT_EQ(with.end, FitEnd::converged) << q;
        EXPECT_LT(std::fabs(with.params[0]), 3 * with.se[0]) << q;
        EXPECT_LT(std::fabs(with.params[1]), 3 * with.se[1]) << q;
        const LatticeFit without = fitOf({4, q, false}, f);
        EXPECT_GT(without.params[0], 10 * without.se[0]) << q;
    }
}

// A tolerance finer than doubles resolve: the fit stalls, where its steps
// no longer move the parameters or come back to a point, near the maximum.
TEST(LatticeFit, StallsShortOfATinyTolerance)
{
    std::mt19937_64 g(46);
    for (const LatticeSetting &s : {validationSettings()[7], validationSettings()[13]}) {
        const LatticeField f = randomLatticeField(g, s.lattice, 3000, 2000, false);
        const LatticeFit best = fitOf(s.lattice, f);
        ASSERT_EQ(best.end, FitEnd::converged) << s.name();
        const LatticeFit fine = fitOf(s.lattice, f, {}, FitSettings{1e-300, 100});
        EXPECT_EQ(fine.end, FitEnd::stalled) << s.name() << ": " << fine.iterations << " iterations";
        EXPECT_LT(fine.iterations, 100) << s.name();  // before the iteration limit
        for (int i = 0; i < best.parameters; ++i)
            EXPECT_NEAR(fine.params[i], best.params[i], 1e-5 * best.se[i]) << s.name();
    }
}

}  // namespace
