// The listed pairs against the exact rationals of the design (design_model.h):
// the row of symmetric sums, each route for pi_ij on every pair it may meet,
// and listedInclusion as a whole, within the bounds the full matrix keeps.
#include "design/design_items.h"
#include "design/design_row.h"
#include "design/inclusion.h"
#include "design/joint_inclusion.h"
#include "design/listed_inclusion.h"
#include "design/pair_design.h"
#include "design/pair_series.h"
#include "design/pair_sums.h"
#include "design_cases.h"
#include "design_model.h"

#include "counted_scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// The counting allocator again, so that the destructor of Routes can tell whether everything taken
// was released.
const Scratch plainScratch = countedScratch;

double jointBound(int d, int k) { return designJointBound(d, k); }

// Every K the design allows, with its exact pi and pi_ij.
template <typename Check> void forEachSize(const std::vector<double> &p, Check &&check)
{
    // Below the number of certain units, or above the number of possible ones, no sample exists.
    // Both ends are included, so checks also meet designs with no free place left.
    const int certain = static_cast<int>(std::count(p.begin(), p.end(), 1.0));
    const int possible = static_cast<int>(std::count_if(p.begin(), p.end(), [](double x) { return x > 0; }));
    for (int k = certain; k <= possible; ++k)
        check(k, modelDesign(p, k));
}

// The elementary symmetric sums e_0 to e_top of the odds, adding one item at a time. t runs
// downwards so that e[t - 1] is still the sum without the new item; upwards, an item could be
// counted twice. Odds 2 and 3 take the row from 1, 0, 0 to 1, 2, 0 and then 1, 5, 6.
std::vector<mpq_class> exactRow(const std::vector<double> &odds, int top)
{
    std::vector<mpq_class> e(top + 1, 0);
    e[0] = 1;
    for (double w : odds)
        for (int t = top; t >= 1; --t)
            e[t] += mpq_class(w) * e[t - 1];
    return e;
}

// The computed value is m * 2^e, with e a whole number held in a double. It is rebuilt as a
// rational, so exponents far outside the range of double do no harm: m = 1.5 and e = -3 give
// 0.1875. exact must not be 0.
double relativeError(double m, double e, const mpq_class &exact)
{
    mpq_class got(m);
    got *= e >= 0 ? mpq_class(mpz_class(1) << static_cast<unsigned>(e))
                  : mpq_class(1, mpz_class(1) << static_cast<unsigned>(-e));
    mpq_class gap = got - exact;
    gap /= exact;
    return std::fabs(gap.get_d());
}

TEST(DesignRow, ExactForEveryLeafCount)
{
    std::mt19937_64 random(7);
    std::lognormal_distribution<double> spread(0, 3);
    for (const int items : {1, 5, 40, 130}) {
        std::vector<double> odds(items);
        for (double &w : odds)
            w = spread(random);
        odds[items / 2] = 1e-200;  // a leaf on the extended scale
        // For 130 items the row is cut off at 60; for the smaller counts it runs to the last sum,
        // the product of all the odds.
        const int top = std::min(items, 60);
        const std::vector<mpq_class> exact = exactRow(odds, top);
        // Sixteen leaves make four levels of merges, the factor 4 in the limit below. For 40 items
        // that limit is 80 + 4 * (10 + 3) = 132 units of 2^-52. One item with 16 leaves also tries
        // a tree with more leaves than items.
        for (const int leaves : {1, 2, 4, 16}) {
            RowTree tree;
            ASSERT_TRUE(rowTreeOf(odds.data(), items, top, leaves, plainScratch, Workers{}, tree));
            const RowView root = tree.root();
            ASSERT_EQ(root.live, top);
            double worst = 0;
            for (int t = 0; t <= top; ++t)
                worst = std::max(worst, relativeError(root.m[t], root.e[t], exact[t]));
            // Each step of a leaf rounds twice, each level of merges about t / 4 + 3 times.
            EXPECT_LE(worst, (2.0 * items + 4 * (top / 4.0 + 3)) * 0x1p-52)
                << items << " items, " << leaves << " leaves";
            releaseRowTree(tree, plainScratch);
        }
    }
}

// Leaves and merges shared among threads: the same bits as on one.
TEST(DesignRow, SameBitsOnAnyThreads)
{
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> uniform(0.01, 2);
    std::vector<double> odds(3000);
    for (double &w : odds)
        w = uniform(random);
    Workers many;
    many.threads = 8;
    many.threadedFrom = 0;
    RowTree one, eight;
    ASSERT_TRUE(rowTreeOf(odds.data(), 3000, 1100, 16, plainScratch, Workers{}, one));
    ASSERT_TRUE(rowTreeOf(odds.data(), 3000, 1100, 16, plainScratch, many, eight));
    // Sixteen leaves and fifteen merges are nodes 1 to 31, so the rows inside the tree are
    // compared as well as the root. Every row is read up to t = 1100, however few items lie below
    // its node.
    for (int64_t n = 1; n < 32; ++n)
        for (int64_t t = 0; t <= 1100; ++t) {
            ASSERT_EQ(one.node(n).m[t], eight.node(n).m[t]) << n << ", " << t;
            ASSERT_EQ(one.node(n).e[t], eight.node(n).e[t]) << n << ", " << t;
        }
    releaseRowTree(one, plainScratch);
    releaseRowTree(eight, plainScratch);
}

// pi_ij of free items i, j of p by each route of the design's rows.
struct Routes {
    // Held from constructor to destructor, so a reference to it is good only while its Routes
    // lives.
    PairDesign design;
    explicit Routes(const std::vector<double> &p, int k)
    {
        // All units are listed in their own order, so that every pair of the design can be asked
        // for.
        std::vector<int64_t> every(p.size());
        for (size_t i = 0; i < p.size(); ++i)
            every[i] = static_cast<int64_t>(i);
        EXPECT_TRUE(pairDesignOf(p.data(), static_cast<int64_t>(p.size()), k, every.data(),
                                 static_cast<int64_t>(every.size()), plainScratch, Workers{}, design));
        // With fewer than two free places no two free units are ever drawn together, and the row
        // is not built.
        if (design.size >= 2) {
            EXPECT_TRUE(rowOf(design, plainScratch, Workers{}));
        }
    }
    ~Routes()
    {
        // The count covers all scratch in use, not only this design's. Whatever a check allocates
        // must therefore be released before its Routes goes, and two of them cannot be alive at
        // once.
        releasePairDesign(design, plainScratch);
        EXPECT_EQ(scratchHeld(), 0);
    }
};

// check(what, d, k, exact, design) for every hard case and K with two free places at least.
template <typename Check> void forEachHardDesign(Check &&check)
{
    for (const DesignCase &c : hardDesignCases())
        forEachSize(c.p, [&](int k, const ModelDesign &exact) {
            Routes routes(c.p, k);
            if (routes.design.size >= 2)
                check(std::string(c.what) + ", K = " + std::to_string(k), static_cast<int>(c.p.size()), k, exact,
                      routes.design);
        });
}

TEST(PairSeries, WithinTheBoundWhereTheyConverge)
{
    // Counted so that the test cannot pass just because no series converged: at the end served
    // must exceed three quarters of pairs.
    int served = 0, pairs = 0;
    forEachHardDesign([&](const std::string &what, int d, int k, const ModelDesign &exact, const PairDesign &D) {
        for (int i = 0; i < d; ++i)
            for (int j = i + 1; j < d; ++j) {
                // A negative place marks a unit that is not among the free items, being certain or
                // impossible; the series are for free pairs only.
                if (D.place[i] < 0 || D.place[j] < 0)
                    continue;
                const mpq_class &truth = exact.pikl[i + static_cast<size_t>(d) * j];
                const SeriesPair series[] = {forwardPair(D.tree.root(), D.size, D.odds[i], D.odds[j]),
                                             backwardPair(D.tree.root(), D.size, D.items, D.odds[i], D.odds[j])};
                ++pairs;
                for (const SeriesPair &s : series) {
                    // A direction is held to the bound only if it converged with a condition
                    // within the limit, since otherwise its value is not meant to be used.
                    if (!s.converged || s.condition > pairConditionLimit)
                        continue;
                    EXPECT_LE(modelRelativeError(s.value, truth), jointBound(d, k))
                        << what << ", pair " << i << ", " << j << ", condition " << s.condition;
                }
                // The choice between the directions is tested by its own answer: here converged
                // alone must mean that the value is good, with no look at the condition.
                const SeriesPair best = seriesOf(D, i, j);
                served += best.converged;
                if (best.converged) {
                    EXPECT_LE(modelRelativeError(best.value, truth), jointBound(d, k)) << what;
                }
            }
    });
    // One direction or the other serves most pairs of these designs; the exact route the rest.
    EXPECT_GT(served, pairs * 3 / 4) << served << " of " << pairs;
}

TEST(PairSums, ExactRouteOnEveryPairAndLeafCount)
{
    forEachHardDesign([&](const std::string &what, int d, int k, const ModelDesign &exact, const PairDesign &D) {
        for (const int leaves : {1, 2, 4}) {
            RowTree tree;
            // A tree of its own for each leaf count, over the same sorted odds and to the same top
            // as the design's, so that the result does not hang on the leaf count rowOf settled
            // on.
            ASSERT_TRUE(rowTreeOf(D.sortedOdds, D.items, D.tree.top, leaves, plainScratch, Workers{}, tree));
            std::vector<PairAt> pairs;
            for (int64_t a = 0; a < D.items; ++a)
                for (int64_t b = a + 1; b < D.items; ++b)
                    pairs.push_back({a, b, 0});
            ASSERT_TRUE(exactPairs(tree, D.sortedOdds, D.size, pairs.data(), static_cast<int64_t>(pairs.size()),
                                   plainScratch, Workers{}));
            // Turns place round. The pairs name positions in the sorted odds while the exact
            // matrix goes by unit, so if place[5] is 0, unitAt[0] is 5.
            std::vector<int> unitAt(D.items);
            for (int i = 0; i < d; ++i)
                if (D.place[i] >= 0)
                    unitAt[D.place[i]] = i;
            for (const PairAt &pair : pairs) {
                const int i = unitAt[pair.a], j = unitAt[pair.b];
                EXPECT_LE(modelRelativeError(pair.value, exact.pikl[i + static_cast<size_t>(d) * j]), jointBound(d, k))
                    << what << ", " << leaves << " leaves, pair " << i << ", " << j;
            }
            // Released in every round, or the destructor of Routes would find scratch still held.
            releaseRowTree(tree, plainScratch);
        }
    });
}

struct Listed {
    std::vector<double> pik, pikl;
};

Listed listed(const std::vector<double> &p, int k, const std::vector<int64_t> &units,
              const Workers &workers = Workers{})
{
    // Filled with -1, which is no probability, so that an entry the kernel fails to write shows up
    // in the comparisons.
    Listed out{std::vector<double>(units.size()), std::vector<double>(units.size() * units.size(), -1)};
    EXPECT_TRUE(listedInclusion(p.data(), static_cast<int64_t>(p.size()), k, units.data(),
                                static_cast<int64_t>(units.size()), plainScratch, workers, out.pik.data(),
                                out.pikl.data()));
    return out;
}

// The units of p in a shuffled order, some twice.
std::vector<int64_t> someUnits(int d, std::mt19937_64 &random)
{
    std::vector<int64_t> units(d);
    for (int i = 0; i < d; ++i)
        units[i] = i;
    std::shuffle(units.begin(), units.end(), random);
    // The two repeats are of different units, as d / 2 is at least 1. For d = 6 the list has 8
    // entries, with those at 0 and 3 appearing again at the end.
    if (d >= 2) {
        units.push_back(units[0]);
        units.push_back(units[d / 2]);
    }
    return units;
}

void expectListedExact(const std::string &what, const std::vector<double> &p, std::mt19937_64 &random)
{
    const int d = static_cast<int>(p.size());
    forEachSize(p, [&](int k, const ModelDesign &exact) {
        // A new order for every K, as the generator is carried on from one call to the next.
        const std::vector<int64_t> units = someUnits(d, random);
        const Listed got = listed(p, k, units);
        std::vector<double> pi(d);
        inclusionProbabilities(p.data(), d, k, plainScratch, pi.data());
        const size_t n = units.size();
        for (size_t r = 0; r < n; ++r) {
            EXPECT_EQ(got.pik[r], pi[units[r]]) << what;  // the same bits as the whole design's
            // All n x n entries, including those where r and s name the same unit, on the diagonal
            // or through a repeat; these are held to the diagonal entry of the exact matrix.
            for (size_t s = 0; s < n; ++s) {
                const double value = got.pikl[r + n * s];
                EXPECT_EQ(value, got.pikl[s + n * r]);
                EXPECT_LE(modelRelativeError(value, exact.pikl[units[r] + static_cast<size_t>(d) * units[s]]),
                          jointBound(d, k))
                    << what << ", K = " << k << ", units " << units[r] << ", " << units[s];
            }
        }
    });
}

TEST(ListedInclusion, ExactOnHardCases)
{
    std::mt19937_64 random(11);
    for (const DesignCase &c : hardDesignCases())
        expectListedExact(c.what, c.p, random);
}

TEST(ListedInclusion, ExactOnRandomCases)
{
    std::mt19937_64 random(20261231);
    for (int n = 0; n < 40; ++n) {
        std::vector<double> p = randomDesignP(n, random);
        const int d = static_cast<int>(p.size());
        // n = 2, 7 and so on to 37, eight of the forty cases. The two odds are 1 and about 1 +
        // 4e-13.
        if (n % 5 == 2)
            p[1] = 0.5, p[d - 1] = 0.5 + 1e-13;  // close odds at one half: the exact route
        expectListedExact("random case " + std::to_string(n), p, random);
    }
}

// Thousands of units with ties and close odds across pi = 1/2, as a sample
// from them lists them: the same pi_ij as the full matrix's to both bounds,
// and the same bits on any number of threads.
TEST(ListedInclusion, AgreesWithTheFullMatrix)
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> uniform(0.02, 0.98);
    // sum(p) near K, so that pi is near p: the third close to 1/2.
    const int d = 1500, k = 650;
    std::vector<double> p(d);
    for (int i = 0; i < d; ++i)
        p[i] = i % 3 == 0 ? 0.3 : i % 3 == 1 ? uniform(random) : 0.5 + 1e-13 * (i % 17);
    std::vector<double> pi(d), full(static_cast<size_t>(d) * d);
    inclusionProbabilities(p.data(), d, k, plainScratch, pi.data());
    jointInclusion(p.data(), d, k, pi.data(), plainScratch, full.data());
    std::vector<int64_t> units;
    // Lists 600 distinct units, the largest 1497. The step of 5 shares no factor with 3, so all
    // three kinds of p are among them.
    for (int i = 0; i < d; i += 5)
        units.push_back(i), units.push_back(i + 2);
    const Listed one = listed(p, k, units);
    Workers many;
    many.threads = 8;
    many.threadedFrom = 0;
    const Listed eight = listed(p, k, units, many);
    EXPECT_EQ(one.pikl, eight.pikl);
    const size_t n = units.size();
    double worst = 0;
    for (size_t r = 0; r < n; ++r)
        for (size_t s = 0; s < n; ++s) {
            // Never 0, so it can be divided by: every p lies strictly between 0 and 1, and K is at
            // least 2.
            const double want = full[units[r] + static_cast<size_t>(d) * units[s]];
            worst = std::max(worst, std::fabs(one.pikl[r + n * s] - want) / want);
        }
    // Each of the two results may be off by the bound, in opposite directions, so they may differ
    // by twice as much.
    EXPECT_LE(worst, 2 * jointBound(d, k));
}

}  // namespace
