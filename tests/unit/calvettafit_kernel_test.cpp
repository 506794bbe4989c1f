// The fit's kernel over a census of count patterns: against a brute-force
// maximisation of the plain model's ll on small fields, its standard errors
// against CalvettaLogLik's Hessian at the estimate, and the fields it
// cannot fit: a weight that does not enter ll, a maximum at infinity, an
// owned item of no color, too few iterations.
#include "calvetta_exact_model.h"
#include "calvetta_extreme_fields.h"
#include "calvetta_loglik_model.h"
#include "fit/field_fit.h"
#include "standin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct Field {
    std::vector<double> locations, colors;
};

const Scratch plainScratch{[](size_t bytes, const char *) { return std::malloc(bytes); }, std::free};
const FitSettings settings{1e-12, 50};

FieldFit fit(const Field &f, double bv0 = 0, double bh0 = 0, FitSettings s = settings)
{
    const FieldCensus census =
        takeCensus({static_cast<int64_t>(f.locations.size()), f.locations.data(), f.colors.data(), nullptr}, plainScratch);
    const double start[2] = {bv0, bh0};
    return fitCensus(census, start, s);
}

double modelLogLik(const Field &f, double bv, double bh)
{
    return calvetta_loglik_model::logLik(bv, bh, static_cast<int64_t>(f.locations.size()), f.locations.data(),
                                         f.colors.data(), nullptr)
        .ll;
}

// The plain model's counts of every item, taken once: ll at any weights is
// then the sum of the log of each item's law at its own color.
struct ItemCounts {
    int32_t v[7], h[7];
    int64_t own;
};

std::vector<ItemCounts> countItems(const Field &f)
{
    const int64_t n = static_cast<int64_t>(f.locations.size());
    std::vector<ItemCounts> items(static_cast<size_t>(n));
    for (int64_t s = 0; s < n; ++s) {
        for (int c = 1; c <= 7; ++c)
            calvetta_model::counts(n, f.locations.data(), f.colors.data(), s, c, &items[s].v[c - 1], &items[s].h[c - 1]);
        items[s].own = calvetta_model::rounded(f.colors[s]);
    }
    return items;
}

double countedLogLik(const std::vector<ItemCounts> &items, double bv, double bh)
{
    double ll = 0, law[7];
    for (const ItemCounts &x : items) {
        calvetta_loglik_model::itemLaw(bv, bh, x.v, x.h, law);
        ll += std::log(law[x.own - 1]);
    }
    return ll;
}

// A grid of 21 x 21 points around the best so far, shrunk fourfold fifteen
// times: the maximum of a concave ll to about 1e-9.
void bruteForce(const Field &f, bool free[2], double best[2])
{
    const std::vector<ItemCounts> items = countItems(f);
    double spacing[2] = {free[0] ? 0.5 : 0, free[1] ? 0.5 : 0};
    best[0] = best[1] = 0;
    for (int round = 0; round < 15; ++round) {
        double top = -INFINITY, at[2] = {best[0], best[1]};
        for (int i = -10; i <= 10; ++i)
            for (int j = -10; j <= 10; ++j) {
                const double bv = at[0] + i * spacing[0], bh = at[1] + j * spacing[1];
                const double ll = countedLogLik(items, bv, bh);
                if (ll > top)
                    top = ll, best[0] = bv, best[1] = bh;
            }
        spacing[0] /= 4;
        spacing[1] /= 4;
    }
}

Field randomGrid(std::mt19937_64 &g, int n, int colors)
{
    Field f;
    for (int s = 1; s <= n; ++s) {
        f.locations.push_back(s);
        f.colors.push_back(std::uniform_int_distribution<int>(1, colors)(g));
    }
    return f;
}

TEST(CalvettaFitKernel, AgainstBruteForce)
{
    std::mt19937_64 g(11);
    for (int round = 0; round < 4; ++round) {
        Field f = randomGrid(g, 40 + 10 * round, 2 + round);
        const FieldFit got = fit(f, 0.3, -0.2);
        ASSERT_EQ(got.end, FitEnd::converged) << round;
        bool free[2] = {true, true};
        double best[2];
        bruteForce(f, free, best);
        EXPECT_NEAR(got.params[0], best[0], 1e-6) << round;
        EXPECT_NEAR(got.params[1], best[1], 1e-6) << round;
        EXPECT_GE(modelLogLik(f, got.params[0], got.params[1]), modelLogLik(f, best[0], best[1]) - 1e-12);
        EXPECT_NEAR(got.ll, modelLogLik(f, got.params[0], got.params[1]), 1e-10);
        EXPECT_NEAR(got.gradient[0], 0, 1e-6);
        EXPECT_NEAR(got.gradient[1], 0, 1e-6);
        EXPECT_GT(got.iterations, 0);
    }
}

// The naive errors: the inverse of minus CalvettaLogLik's H at the estimate.
TEST(CalvettaFitKernel, NaiveStandardErrors)
{
    std::mt19937_64 g(12);
    const Field f = randomGrid(g, 200, 3);
    const FieldFit got = fit(f);
    ASSERT_EQ(got.end, FitEnd::converged);
    const auto m = calvetta_loglik_model::logLik(got.params[0], got.params[1], 200, f.locations.data(),
                                                 f.colors.data(), nullptr);
    const double a = -m.h[0][0], b = -m.h[0][1], d = -m.h[1][1], det = a * d - b * b;
    EXPECT_NEAR(got.se[0], std::sqrt(d / det), 1e-9 * std::sqrt(d / det));
    EXPECT_NEAR(got.se[1], std::sqrt(a / det), 1e-9 * std::sqrt(a / det));
}

// One row of four cells has no vertical pair: betaV does not enter ll.
TEST(CalvettaFitKernel, WeightNotInLogLik)
{
    const Field row{{1, 2, 3, 4, 1, 2, 3, 4}, {1, 1, 2, 1, 2, 2, 1, 1}};
    const FieldFit got = fit(row);
    EXPECT_EQ(got.end, FitEnd::converged);
    EXPECT_FALSE(got.identified[0]);
    EXPECT_TRUE(got.identified[1]);
    EXPECT_TRUE(std::isnan(got.params[0]));
    EXPECT_EQ(got.se[0], INFINITY);
    bool free[2] = {false, true};
    double best[2];
    bruteForce(row, free, best);
    EXPECT_NEAR(got.params[1], best[1], 1e-6);
    EXPECT_TRUE(std::isfinite(got.se[1]));

    const FieldFit alone = fit({{1, 10, 20}, {1, 2, 3}});
    EXPECT_EQ(alone.end, FitEnd::unidentified);
    EXPECT_TRUE(std::isnan(alone.params[0]) && std::isnan(alone.params[1]));
}

// Every neighbour pair agrees: ll rises for ever as both weights grow.
// Columns of one colour each: it rises as betaV grows and betaH falls.
TEST(CalvettaFitKernel, MaximumAtInfinity)
{
    const FieldFit same = fit({{1, 2, 5, 6, 9, 10}, {3, 3, 3, 3, 3, 3}});
    EXPECT_EQ(same.end, FitEnd::atInfinity);
    EXPECT_GT(same.direction[0], 0);
    EXPECT_GT(same.direction[1], 0);
    EXPECT_EQ(same.params[0], INFINITY);
    EXPECT_EQ(same.params[1], INFINITY);

    const FieldFit columns = fit({{1, 2, 5, 6, 9, 10}, {1, 2, 1, 2, 1, 2}});
    EXPECT_EQ(columns.end, FitEnd::atInfinity);
    EXPECT_GT(columns.direction[0], 0);
    EXPECT_LT(columns.direction[1], 0);
    EXPECT_NEAR(std::hypot(columns.direction[0], columns.direction[1]), 1, 1e-15);
    EXPECT_GT(modelLogLik({{1, 2, 5, 6, 9, 10}, {1, 2, 1, 2, 1, 2}}, 20 * columns.direction[0], 20 * columns.direction[1]),
              modelLogLik({{1, 2, 5, 6, 9, 10}, {1, 2, 1, 2, 1, 2}}, 10 * columns.direction[0], 10 * columns.direction[1]));
}

TEST(CalvettaFitKernel, FieldsItDoesNotFinish)
{
    EXPECT_EQ(fit({{1, 5, 9}, {1, 8, 1}}).end, FitEnd::undefined);
    std::mt19937_64 g(13);
    const Field f = randomGrid(g, 100, 3);
    const FieldFit none = fit(f, 3, -3, FitSettings{1e-12, 0});
    EXPECT_EQ(none.end, FitEnd::iterationLimit);
    EXPECT_EQ(none.iterations, 0);
    const FieldFit enough = fit(f, 3, -3);
    EXPECT_EQ(enough.end, FitEnd::converged);
    EXPECT_LT(enough.iterations, 20);
}

// A tolerance finer than doubles resolve: every fit stalls, at the
// maximum, once its steps no longer move the weights or go round among
// points already taken, never running out its iterations.
TEST(CalvettaFitKernel, ToleranceTooFineStalls)
{
    std::mt19937_64 g(28);
    for (int trial = 0; trial < 60; ++trial) {
        const int n = std::uniform_int_distribution<int>(20, 3000)(g);
        Field f;
        const int cells = std::uniform_int_distribution<int>(n / 3 + 1, 4 * n / 3)(g);
        const int colors = std::uniform_int_distribution<int>(2, 7)(g);
        for (int s = 0; s < n; ++s) {
            f.locations.push_back(std::uniform_int_distribution<int>(1, cells)(g));
            f.colors.push_back(std::uniform_int_distribution<int>(1, colors)(g));
        }
        const double start[2] = {std::normal_distribution<double>(0, 2)(g), std::normal_distribution<double>(0, 2)(g)};
        const FieldFit best = fit(f, start[0], start[1], FitSettings{1e-12, 100});
        if (best.end != FitEnd::converged)
            continue;
        const FieldFit fine = fit(f, start[0], start[1], FitSettings{1e-300, 100});
        ASSERT_EQ(fine.end, FitEnd::stalled) << trial << ": " << fine.iterations << " iterations";
        EXPECT_LT(fine.iterations, 40) << trial;
        // The default's decrement of 1e-12 leaves it within about 1e-6 se.
        EXPECT_NEAR(fine.params[0], best.params[0], 1e-5 * best.se[0]) << trial;
        EXPECT_NEAR(fine.params[1], best.params[1], 1e-5 * best.se[1]) << trial;
    }
}

// info.ll is CalvettaLogLik's ll (here the plain model's) to the rounding
// of the two sums wherever that is finite: at starts where P underflows or
// the weights' total overflows, on random piles and on a row of 2000 random
// colours, and both are the exact sum (long double) to the rounding of the
// exponents.
TEST(CalvettaFitKernel, LlIsCalvettaLogLiksAtExtremeWeights)
{
    std::mt19937_64 g(27);
    std::vector<ExtremeField> fields;
    for (int trial = 0; trial < 400; ++trial)
        fields.push_back(extremeField(g, std::uniform_int_distribution<int>(2, 40)(g)));
    ExtremeField row{0, 400, {}, {}};
    for (int s = 1; s <= 2000; ++s) {
        row.locations.push_back(s);
        row.colors.push_back(std::uniform_int_distribution<int>(1, 7)(g));
    }
    for (double bh : {400.0, -400.0, -373.0}) {
        row.betaH = bh;
        fields.push_back(row);
    }
    for (const ExtremeField &e : fields) {
        const Field f{e.locations, e.colors};
        const auto n = static_cast<int64_t>(f.locations.size());
        const FieldFit start = fit(f, e.betaV, e.betaH, FitSettings{1e-12, 0});
        const double model = modelLogLik(f, e.betaV, e.betaH);
        const double exact = static_cast<double>(
            calvetta_exact_model::logLik(e.betaV, e.betaH, n, f.locations.data(), f.colors.data(), nullptr));
        if (start.end == FitEnd::unidentified)
            continue;  // no ll: the weights do not enter it
        ASSERT_TRUE(std::isfinite(start.ll) && std::isfinite(model)) << e.betaV << " " << e.betaH;
        const double tolerance = static_cast<double>(n) * logTolerance(e, exact);
        EXPECT_NEAR(start.ll, model, tolerance) << e.betaV << " " << e.betaH;
        EXPECT_NEAR(start.ll, exact, tolerance) << e.betaV << " " << e.betaH;
    }
}

// From far off, where every law is nearly certain and H nearly 0, the line
// search still brings Newton's method to the same maximum.
TEST(CalvettaFitKernel, FromFarOff)
{
    std::mt19937_64 g(14);
    const Field f = randomGrid(g, 120, 3);
    const FieldFit near = fit(f);
    ASSERT_EQ(near.end, FitEnd::converged);
    const double starts[][2] = {{25, -25}, {-40, 10}, {1e3, 1e3}};
    for (const auto &start : starts) {
        const FieldFit far = fit(f, start[0], start[1]);
        ASSERT_EQ(far.end, FitEnd::converged) << start[0] << ", " << start[1];
        EXPECT_NEAR(far.params[0], near.params[0], 1e-9);
        EXPECT_NEAR(far.params[1], near.params[1], 1e-9);
    }
}

// On a field of 10^6 items ll is about 2e6, and a sum of that size cannot
// show the rise of a last Newton step of 1e-9: the fit must still get there.
TEST(CalvettaFitKernel, LastStepsBelowWhatLlResolves)
{
    std::mt19937_64 g(15);
    const Field f = randomGrid(g, 1000000, 7);
    const FieldFit best = fit(f);
    ASSERT_EQ(best.end, FitEnd::converged);
    int left = 0;
    for (int k = 0; k < 8; ++k) {
        const double nudge = 1e-7 * (k + 1);
        const FieldFit got = fit(f, best.params[0] + nudge, best.params[1] - nudge, FitSettings{1e-16, 50});
        EXPECT_EQ(got.end, FitEnd::converged) << k;
        left += got.iterations > 0;
        EXPECT_NEAR(got.params[0], best.params[0], 1e-9);
        EXPECT_NEAR(got.params[1], best.params[1], 1e-9);
    }
    EXPECT_GT(left, 0);  // the starts did need steps
}

}  // namespace
