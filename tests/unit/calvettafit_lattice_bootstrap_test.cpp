// The lattice's bootstrap: each replicate as documented, through the plain
// models (the observed start, cluster updates and sweeps keyed as stated,
// then the fit), on the dense grid and on sites; and the summary's rules.
#include "counter_random.h"
#include "fit/lattice_bootstrap.h"
#include "lattice_cluster_model.h"
#include "lattice_fields.h"
#include "lattice_sample_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// The first word becomes the low half and the second the high half, so {5, 1} gives 2^32 + 5. Each
// word is widened before the shift, because shifting a 32-bit value by 32 is undefined.
uint64_t keyOf(const RandomBlock &b) { return uint64_t{b[0]} | uint64_t{b[1]} << 32; }

// The one fit used for both the estimate and the modelled replicates. Replicates are compared
// exactly, so the tolerance 1e-12 and the limit of 100 must stay equal to those in the bootstrap
// task. The codes are needed just for the census call and are dropped afterwards.
LatticeFit fitOf(const LatticeModel &model, const LatticeField &f, const double *start)
{
    std::vector<uint32_t> codes(static_cast<size_t>(f.size()));
    const LatticeCensus census =
        takeLatticeCensus(model, {f.size(), f.locations.data(), f.colors.data(), nullptr}, plainScratch, codes.data());
    return fitLattice(model, census, start, {1e-12, 100});
}

// Replicate r drawn by the plain models from the estimate, then fitted.
std::vector<double> modelReplicate(const LatticeSetting &s, const LatticeField &f, const LatticeFit &estimate,
                                   uint64_t seed, int64_t r, uint64_t steps)
{
    const LatticeModel model = modelOf(s.lattice);
    // fittedParams turns the fit's params into the form the models draw from. The raw params may
    // hold NaN where a parameter is not identified, so they are not handed to the models directly.
    const LatticeParams theta = fittedParams(model, estimate, estimate.params);
    const lattice_model::Params p{std::vector<double>(theta.theta, theta.theta + s.lattice.parameters())};
    // The replicate's key depends on the seed and r alone, so any replicate can be redrawn here by
    // itself, without running the ones before it.
    const uint64_t key = keyOf(randomBlock(seed, 0x626F6F74u, static_cast<uint64_t>(r)));
    std::vector<double> col = f.colors;
    for (uint64_t t = 0; t < steps; ++t) {
        // A cluster update is made when at least one of the first two weights is positive, and it
        // comes before the sweep of the same step. A NaN weight compares false and so does not ask
        // for one. The update's key is drawn from the replicate's key at (UINT64_MAX, t), while
        // the sweep takes the replicate's key and t directly.
        if (estimate.params[0] > 0 || estimate.params[1] > 0)
            lattice_cluster_model::update(s.lattice, p, f.size(), f.locations.data(), col, keyOf(randomBlock(key, UINT64_MAX, t)));
        // The sweep's result is built in full before it replaces col, so col.data() stays valid
        // throughout the call.
        col = lattice_sample_model::sample(s.lattice, p, f.size(), f.locations.data(), col.data(), 1, key, t);
    }
    double start[maximumParameters];
    // The refit starts from the estimate, with 0 for a parameter that is not identified, whose
    // value may be NaN. Another start could end at slightly different bits and break the exact
    // comparison.
    for (int i = 0; i < estimate.parameters; ++i)
        start[i] = estimate.identified[i] ? estimate.params[i] : 0;
    const LatticeFit fit = fitOf(model, {f.locations, col}, start);
    return std::vector<double>(fit.params, fit.params + fit.parameters);
}

TEST(LatticeBootstrap, ReplicatesAsDocumented)
{
    std::mt19937_64 g(91);
    for (int i : {5, 7, 13}) {
        LatticeSetting s = validationSettings()[static_cast<size_t>(i)];
        for (bool dense : {true, false}) {
            // Both fields have about 120 items: the dense one has 120 / width rows, for example 24
            // at width 5. Irregular locations in the second field reach the sites path that the
            // failure message names.
            const LatticeField f = dense ? fullLatticeField(g, s.lattice, 120 / s.lattice.width) : randomLatticeField(g, s.lattice, 120, 100, true);
            const LatticeModel model = modelOf(s.lattice);
            const std::vector<double> zero(static_cast<size_t>(s.lattice.parameters()), 0);
            const LatticeFit estimate = fitOf(model, f, zero.data());
            ASSERT_EQ(estimate.end, FitEnd::converged) << s.name();
            // The task asks for 3 replicates of 4 steps with seed 17. The same three numbers are
            // repeated in the loop and in the call of modelReplicate below, and must change
            // together.
            const LatticeBootstrapTask task{model, &estimate, f.size(), f.locations.data(), f.colors.data(), 3, 4, 17,
                                            {1e-12, 100}, nullptr, {}};
            const LatticeBootstrapFits fits = latticeBootstrap(task, Workers{}, plainScratch);
            ASSERT_TRUE(fits.finished);
            for (int64_t r = 0; r < 3; ++r) {
                const std::vector<double> expected = modelReplicate(s, f, estimate, 17, r, 4);
                // Fits are stored parameter by parameter, 3 replicates each: parameter 1 of
                // replicate 2 is at 1 * 3 + 2 = 5. EXPECT_EQ asks for exact equality, so even a
                // last-bit difference in the order of the arithmetic fails.
                for (int p = 0; p < fits.parameters; ++p)
                    EXPECT_EQ(fits.params[static_cast<size_t>(p * 3 + r)], expected[static_cast<size_t>(p)])
                        << s.name() << (dense ? ", dense" : ", sites") << ", replicate " << r << ", parameter " << p;
            }
        }
    }
}

// Takes one row of two values per replicate and stores them as the bootstrap does, all of the
// first parameter and then all of the second: {1, 5}, {2, 6} becomes 1, 2, 5, 6. There must be as
// many ends as rows.
LatticeBootstrapFits fitsOf(const std::vector<std::vector<double>> &params, const std::vector<ReplicateEnd> &ends)
{
    LatticeBootstrapFits fits{2, {}, ends, {}, true};
    for (int p = 0; p < 2; ++p)
        for (const auto &r : params)
            fits.params.push_back(r[static_cast<size_t>(p)]);
    return fits;
}

TEST(LatticeBootstrap, SummaryRules)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // Value-initialised, so the se entries are zero until a case below sets one; the summaries
    // read this estimate for its identified flags and se.
    LatticeFit estimate{};
    estimate.parameters = 2;
    estimate.identified[0] = estimate.identified[1] = true;
    using E = ReplicateEnd;
    // A failed replicate is left out; the quantiles as Octave's.
    const LatticeBootstrapSummary plain = summariseLattice(
        fitsOf({{1, 5}, {2, 6}, {3, 7}, {4, 8}, {99, 99}}, {E::finite, E::finite, E::finite, E::finite, E::failed}),
        estimate, 0.5);
    EXPECT_EQ(plain.failed, 1);
    // Over 1, 2, 3, 4 the mean is 2.5 and the squared deviations sum to 5, divided by 4 - 1. Had
    // the failed 99 been counted, the se would be far larger.
    EXPECT_DOUBLE_EQ(plain.se[0], std::sqrt(5.0 / 3));
    // Level 0.5 leaves 0.25 on each side. With 4 values the lower position is 4 * 0.25 + 0.5 =
    // 1.5, halfway between 1 and 2; the upper is 3.5, which for the second parameter lies between
    // 7 and 8. The first index picks the bound, the second the parameter.
    EXPECT_DOUBLE_EQ(plain.interval[0][0], 1.5);
    EXPECT_DOUBLE_EQ(plain.interval[1][1], 7.5);
    // The second parameter is the first plus 4 in each replicate kept, so their covariance equals
    // the variance of either.
    EXPECT_NEAR(plain.covariance[1], 5.0 / 3, 1e-15);
    // At infinity: se Inf, the bound next to it the outer value; a NaN left out.
    const LatticeBootstrapSummary far = summariseLattice(
        fitsOf({{1, 5}, {2, 6}, {inf, nan}}, {E::finite, E::finite, E::atInfinity}), estimate, 0.9);
    EXPECT_EQ(far.se[0], inf);
    // At level 0.9 the upper position is 3 * 0.95 + 0.5 = 3.35, past the last of the three values,
    // so the bound is that last value, infinity.
    EXPECT_EQ(far.interval[1][0], inf);
    EXPECT_EQ(far.covariance[0], inf);
    EXPECT_EQ(far.covariance[1], inf);
    // The second parameter's own variance uses just 5 and 6, as its NaN is dropped: 2 * 0.25 / (2
    // - 1) = 0.5. The first parameter's infinity does not spread to it.
    EXPECT_NEAR(far.covariance[3], 0.5, 1e-15);
    EXPECT_EQ(far.atInfinity, 1);
    EXPECT_DOUBLE_EQ(far.se[1], std::sqrt(0.5));
    // One value, or all alike: degenerate.
    const LatticeBootstrapSummary alike = summariseLattice(fitsOf({{1, 5}, {1, 5 + 1e-12}}, {E::finite, E::finite}), estimate, 0.95);
    // The second parameter's values differ by 1e-12 around 5 and still count as alike, so rounding
    // noise between replicates is not reported as a tiny standard error.
    EXPECT_TRUE(alike.degenerate[0] && alike.degenerate[1]);
    EXPECT_TRUE(std::isnan(alike.se[0]) && std::isnan(alike.interval[0][1]));
    // A parameter the fit leaves out keeps the fit's se: Inf where the field
    // does not identify it, NaN for an absent colour; no interval.
    estimate.identified[1] = false;
    for (double own : {inf, nan}) {
        estimate.se[1] = own;
        const LatticeBootstrapSummary unfitted =
            summariseLattice(fitsOf({{1, 5}, {2, 6}}, {E::finite, E::finite}), estimate, 0.95);
        // NaN compares unequal to itself, so the two values of own need different tests.
        EXPECT_TRUE(own == inf ? unfitted.se[1] == inf : std::isnan(unfitted.se[1])) << own;
        // Not being identified is kept apart from being degenerate, although the replicates hold
        // usable numbers for this parameter.
        EXPECT_TRUE(std::isnan(unfitted.interval[0][1]) && std::isnan(unfitted.interval[1][1]) && !unfitted.degenerate[1]);
        EXPECT_DOUBLE_EQ(unfitted.se[0], std::sqrt(0.5));
    }
}

}  // namespace
