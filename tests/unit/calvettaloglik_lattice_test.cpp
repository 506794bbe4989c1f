// The lattice's census and log pseudo-likelihood against the plain model
// (lattice_model.h) for w in {1, 2, 3, 5}, q in {2, 3}, with and without
// colour terms: ll bit for bit the item-order sum of the model's ln P, each
// item's P and ln P bit for bit, g and H to the rounding of their sums; the
// dense grid's census the same as the sorted walk's.
#include "lattice_fields.h"
#include "census/lattice_loglik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// The tests build lattice fields, run the kernel on them and hold the results against a plain
// model or against another way of computing the same thing. Values that must be reproduced exactly
// go through sameBits, which tells 0 from -0 but takes any NaN for any other; sums that may round
// differently go through expectClose. For the likelihood, run calls latticeLogLik and expectModel
// compares every result with lattice_model. For the census alone, censusBy calls takeLatticeCensus
// and can force the dense or the sorted way.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// The tolerance is relative above 1 and absolute below it, so an expected value near 0 does not
// demand an impossible accuracy. Infinities and NaN go to sameBits, because their difference is
// NaN and no tolerance could accept it.
void expectClose(double actual, double expected, double tolerance, const std::string &what)
{
    if (std::isnan(expected) || std::isinf(expected))
        EXPECT_TRUE(sameBits(actual, expected)) << what << ": " << actual << ", model " << expected;
    else
        EXPECT_NEAR(actual, expected, tolerance * std::fmax(1, std::fabs(expected))) << what;
}

// Both vectors have one entry an item, or none when the run was not asked for item values.
struct LogLikRun {
    LatticeLogLik result;
    std::vector<double> probabilities, logs;
};

LogLikRun run(const LatticeSetting &s, const LatticeField &f, const uint8_t *owned, bool items, Workers workers = {})
{
    const size_t n = items ? static_cast<size_t>(f.size()) : 0;
    LogLikRun r{{}, std::vector<double>(n), std::vector<double>(n)};
    // The kernel writes straight into the vectors of r, so they are sized beforehand and must not
    // be resized until it returns. Without items an empty ItemValues is passed and only the sums
    // come back.
    const ItemValues values = items ? ItemValues{r.probabilities.data(), r.logs.data()} : ItemValues{};
    const LatticeLogLikTask task{modelOf(s.lattice), paramsOf(s.theta), f.size(), f.locations.data(), f.colors.data(),
                                 owned, workers, values};
    r.result = latticeLogLik(task, plainScratch);
    return r;
}

// Runs the kernel and the model on one field and compares all they give. A null owned stands for
// no flags at all and is passed on as null to both sides.
void expectModel(const LatticeSetting &s, const LatticeField &f, const std::vector<bool> *owned, const std::string &what)
{
    std::vector<uint8_t> flags;
    // The kernel takes flags as bytes and the model as bool, and a std::vector<bool> packs its
    // bits and can give a pointer to neither. The flags are therefore copied into two arrays.
    std::unique_ptr<bool[]> modelFlags(new bool[static_cast<size_t>(f.size()) + 1]);
    for (int64_t i = 0; owned && i < f.size(); ++i) {
        flags.push_back((*owned)[i]);
        modelFlags[i] = (*owned)[i];
    }
    const lattice_model::Result m = lattice_model::logLik(s.lattice, lattice_model::Params{s.theta}, f.size(),
                                                          f.locations.data(), f.colors.data(),
                                                          owned ? modelFlags.get() : nullptr);
    const LogLikRun logs = run(s, f, owned ? flags.data() : nullptr, true);
    EXPECT_TRUE(sameBits(logs.result.ll, m.ll)) << what << ": ll " << logs.result.ll << ", model " << m.ll;
    // Only the first k gradient entries and the k by k Hessian are compared. The Hessian is stored
    // by columns with stride k, not with a stride fixed by the largest model.
    const int k = s.lattice.parameters();
    // Rounding error grows with the number of terms added, so the allowance grows with the items:
    // 100 items get 1e-10.
    const double scale = 1e-12 * static_cast<double>(f.size());
    for (int i = 0; i < k; ++i) {
        expectClose(logs.result.curvature.gradient[i], m.g[i], scale, what + ": g");
        for (int j = 0; j < k; ++j)
            expectClose(logs.result.curvature.hessian[i + k * j], m.h[i + k * j], scale, what + ": H");
    }
    // Every item is checked, owned or not: the flags limit the sums, while P and ln P are still
    // expected for the others.
    for (int64_t t = 0; t < f.size(); ++t) {
        const lattice_model::ItemTerms terms = lattice_model::item(s.lattice, lattice_model::Params{s.theta}, f.size(),
                                                                   f.locations.data(), f.colors.data(), t);
        EXPECT_TRUE(sameBits(logs.logs[t], terms.logP)) << what << ": ln P of item " << t;
        EXPECT_TRUE(sameBits(logs.probabilities[t], terms.p)) << what << ": P of item " << t;
    }
}

TEST(LatticeLogLik, AgainstThePlainModel)
{
    // One generator serves all the settings in turn, so an extra draw anywhere changes every field
    // after it.
    std::mt19937_64 g(21);
    for (const LatticeSetting &s : validationSettings())
        for (bool irregular : {false, true}) {
            const std::string what = s.name() + (irregular ? ", irregular" : ", whole cells");
            const LatticeField f = randomLatticeField(g, s.lattice, 120, 100, irregular);
            expectModel(s, f, nullptr, what);
            std::vector<bool> owned(static_cast<size_t>(f.size()));
            // The elements of a std::vector<bool> are temporary proxies, which a plain auto &
            // could not bind to.
            for (auto &&o : owned)
                o = latticeUniform(g, 0, 2) != 0;
            expectModel(s, f, &owned, what + ", owned");
            // A full grid is dense: its table, not the sort.
            const LatticeField full = fullLatticeField(g, s.lattice, 9);
            expectModel(s, full, nullptr, what + ", full grid");
        }
}

TEST(LatticeLogLik, ColorsOutsideTheModelAndWeightsPastTheRange)
{
    std::mt19937_64 g(22);
    const double inf = std::numeric_limits<double>::infinity();
    for (const LatticeSetting &base : validationSettings()) {
        const LatticeField odd = randomLatticeField(g, base.lattice, 80, 60, true, true);
        expectModel(base, odd, nullptr, base.name() + ", odd colours");
        // These weights break a direct evaluation: exp(800) is past the range of a double, and
        // 1e308 counted twice overflows to infinity. The last two sets hold an infinity and a NaN.
        for (const auto &theta : {std::vector<double>{800, -300}, std::vector<double>{-1e308, 0.5},
                                  std::vector<double>{1e308, 0.5}, std::vector<double>{1.5e308, -1e306},
                                  std::vector<double>{inf, 0}, std::vector<double>{0.5, std::nan("")}}) {
            // Only the first two weights are replaced, so a setting with colour terms keeps them.
            LatticeSetting s = base;
            s.theta[0] = theta[0];
            s.theta[1] = theta[1];
            const LatticeField f = randomLatticeField(g, s.lattice, 60, 40, true);
            expectModel(s, f, nullptr, s.name() + ", far weights");
            // Past the range but finite: the law's limit, a number (ll may
            // well pass -1e308, to -Inf).
            const double ll = run(s, f, nullptr, false).result.ll;
            // ll must be NaN exactly when one of the two weights is not finite. Finite weights,
            // however large, must give a number or an infinity.
            EXPECT_EQ(std::isnan(ll), !(std::isfinite(theta[0]) && std::isfinite(theta[1]))) << s.name() << ", " << theta[0];
        }
        if (base.lattice.terms) {
            LatticeSetting s = base;
            s.theta[2] = -inf;  // colour 2 of no chance
            expectModel(s, randomLatticeField(g, s.lattice, 60, 40, false), nullptr, s.name() + ", alpha -Inf");
        }
    }
}

// Gives each item's pattern code through codes, which is resized to the field first because the
// census writes into it by pointer. The null flags mean that no item is singled out as owned.
template <typename Code>
LatticeCensus censusBy(const LatticeSetting &s, const LatticeField &f, CensusWay way, std::vector<Code> *codes,
                       Workers workers = {})
{
    codes->assign(static_cast<size_t>(f.size()), 0);
    return takeLatticeCensus(modelOf(s.lattice), {f.size(), f.locations.data(), f.colors.data(), nullptr}, plainScratch,
                             codes->data(), workers, way);
}

// The dense grid numbers the patterns by their first cell, as the walk does.
TEST(LatticeCensus, DenseGridCountsAsTheWalk)
{
    std::mt19937_64 g(23);
    for (const LatticeSetting &s : validationSettings()) {
        LatticeField f = fullLatticeField(g, s.lattice, 40);
        // Shuffling before the cut scatters the removed quarter over the grid as holes; otherwise
        // the last rows alone would go. It also makes item order differ from cell order.
        std::shuffle(f.locations.begin(), f.locations.end(), g);
        f.locations.resize(f.locations.size() * 3 / 4);
        f.colors.resize(f.locations.size());
        f.colors[3] = 0;  // no colour
        std::vector<uint32_t> dense, sorted;
        const LatticeCensus a = censusBy(s, f, CensusWay::dense, &dense);
        const LatticeCensus b = censusBy(s, f, CensusWay::sorted, &sorted);
        EXPECT_TRUE(a.dense) << s.name();
        EXPECT_FALSE(b.dense) << s.name();
        // The sizes must agree before the memcmp, which reads as many patterns from b as a has.
        ASSERT_EQ(a.patterns.size(), b.patterns.size()) << s.name();
        // The bytes are compared in order, so the patterns must be numbered alike as well as
        // counted alike. The codes compared below depend on that numbering.
        EXPECT_EQ(0, std::memcmp(a.patterns.data(), b.patterns.data(), a.patterns.size() * sizeof(LatticeCounts)));
        EXPECT_EQ(a.owned, b.owned) << s.name();
        EXPECT_EQ(dense, sorted) << s.name();
    }
}

// Negative, fractional, shared and far cells are no dense grid.
TEST(LatticeCensus, WhatIsNoDenseGrid)
{
    const LatticeSetting s = validationSettings()[2];
    // The first three cells are the same in each field, so the fourth alone decides the outcome.
    const std::vector<std::vector<double>> fields = {
        {1, 2, 3, -3}, {1, 2, 3, 3.5}, {1, 2, 3, 3}, {1, 2, 3, 1e6}, {1, 2, 3, std::nan("")}};
    for (const auto &locations : fields) {
        const LatticeField f{locations, std::vector<double>(locations.size(), 1)};
        std::vector<uint32_t> codes;
        EXPECT_FALSE(censusBy(s, f, CensusWay::either, &codes).dense) << locations[3];
    }
    // The same cells with a plain fourth one do take the dense way, so the refusals above are not
    // due to the field being small.
    const LatticeField grid{{1, 2, 3, 4}, {1, 1, 1, 1}};
    std::vector<uint32_t> codes;
    EXPECT_TRUE(censusBy(s, grid, CensusWay::either, &codes).dense);
    // At 16 colours the dense way's tables hold 17 * 153^2 entries: a full
    // grid of fewer items is walked, one of as many takes the table.
    LatticeSetting many = s;
    // Only the census is taken with this setting and it reads the lattice alone, so the weights
    // copied from s need not suit 16 colours.
    many.lattice = {7, 16, true};
    std::mt19937_64 g(24);
    // The tables hold 397953 entries and 397953 / 7 is 56850 in whole numbers. One row fewer gives
    // 56849 * 7 = 397943 items, just too few, and one more gives 56851 * 7 = 397957, just enough.
    for (const auto &[rows, dense] : {std::pair<int64_t, bool>{6, false}, {397953 / 7 - 1, false}, {397953 / 7 + 1, true}}) {
        const LatticeField f = fullLatticeField(g, many.lattice, rows);
        EXPECT_EQ(dense, censusBy(many, f, CensusWay::either, &codes).dense) << rows << " rows";
        // The threshold guides only the free choice: asked for outright, the dense way is taken
        // even for the smallest grid.
        EXPECT_TRUE(censusBy(many, f, CensusWay::dense, &codes).dense) << rows << " rows";
    }
}

// The same census and ll on any number of threads, and the tasks small
// enough that a modest field takes several.
TEST(LatticeLogLik, SameBitsOnAnyThreads)
{
    std::mt19937_64 g(24);
    const LatticeSetting s = validationSettings()[7];
    for (bool irregular : {false, true}) {
        // The irregular field and the full grid differ in kind, so agreement between thread counts
        // is tested on both.
        LatticeField f = irregular ? randomLatticeField(g, s.lattice, 700000, 600000, true) : fullLatticeField(g, s.lattice, 140000);
        std::shuffle(f.locations.begin(), f.locations.end(), g);
        const LogLikRun one = run(s, f, nullptr, true);
        for (int threads : {2, 5}) {
            // Floating-point addition depends on its order, so equal bits here mean that the way
            // the sums are split and joined must not follow the number of threads.
            const LogLikRun many = run(s, f, nullptr, true, Workers{threads, nullptr, 0});
            EXPECT_TRUE(sameBits(one.result.ll, many.result.ll)) << threads;
            // The whole structure is compared byte by byte, so entries beyond the model's
            // parameters must also be set the same way in every run.
            EXPECT_EQ(0, std::memcmp(&one.result.curvature, &many.result.curvature, sizeof one.result.curvature));
            EXPECT_EQ(one.logs, many.logs);
            EXPECT_EQ(one.probabilities, many.probabilities);
        }
    }
}

}  // namespace
