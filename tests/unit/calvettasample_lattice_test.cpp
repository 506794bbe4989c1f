// The lattice's Gibbs sampler: bit for bit the plain sampler
// (lattice_sample_model.h) through the dense grid and through the sites, for
// w in {1, 2, 3, 5}, q in {2, 3}, with and without colour terms; a chain
// split in two calls the same as one; the same colours on any number of
// threads; and the colours of copies of tiny fields against their exact
// joint law by a chi-square test at a fixed seed.
#include "chi_square.h"
#include "sampler/lattice_chain.h"
#include "lattice_fields.h"
#include "lattice_sample_model.h"
#include "sampler/lattice_sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace {

const double inf = std::numeric_limits<double>::infinity();

std::vector<double> sampled(const LatticeSetting &s, const LatticeField &f, uint64_t sweeps, uint64_t seed,
                            uint64_t firstSweep = 0, SampleWay way = SampleWay::either, Workers workers = {})
{
    std::vector<uint8_t> drawn(static_cast<size_t>(f.size()));
    const LatticeSampleTask task{{s.lattice.width, s.lattice.colors, s.lattice.terms}, paramsOf(s.theta), f.size(),
                                 f.locations.data(), f.colors.data(), sweeps, seed, firstSweep, drawn.data()};
    EXPECT_TRUE(sampleLattice(task, workers, plainScratch, way));
    return std::vector<double>(drawn.begin(), drawn.end());
}

std::vector<double> modelSampled(const LatticeSetting &s, const LatticeField &f, uint64_t sweeps, uint64_t seed)
{
    return lattice_sample_model::sample(s.lattice, lattice_model::Params{s.theta}, f.size(), f.locations.data(),
                                        f.colors.data(), sweeps, seed);
}

TEST(LatticeSampler, AgainstThePlainSampler)
{
    std::mt19937_64 g(31);
    for (LatticeSetting s : validationSettings()) {
        std::vector<std::vector<double>> thetas{s.theta, s.theta};
        thetas[1][0] = 900, thetas[1][1] = -1e306;  // past the range: rescaled, then the limit
        if (s.lattice.terms)
            thetas.push_back(s.theta), thetas.back()[2] = -inf;  // colour 2 of no chance
        for (const std::vector<double> &theta : thetas) {
            s.theta = theta;
            const LatticeField full = fullLatticeField(g, s.lattice, 7);
            const LatticeField odd = randomLatticeField(g, s.lattice, 60, 40, true, true);
            for (const LatticeField *f : {&full, &odd}) {
                const std::vector<double> expected = modelSampled(s, *f, 4, 5);
                EXPECT_EQ(sampled(s, *f, 4, 5), expected) << s.name() << ", " << theta[0];
                EXPECT_EQ(sampled(s, *f, 4, 5, 0, SampleWay::sites), expected) << s.name() << ", sites";
            }
            EXPECT_EQ(sampled(s, odd, 0, 5), modelSampled(s, odd, 0, 5)) << "no sweeps: the rounded colours";
        }
    }
}

TEST(LatticeSampler, ChainsContinueAndThreadsChangeNothing)
{
    std::mt19937_64 g(32);
    const LatticeSetting s = validationSettings()[7];
    for (bool dense : {true, false}) {
        const LatticeField f = dense ? fullLatticeField(g, s.lattice, 30000) : randomLatticeField(g, s.lattice, 150000, 120000, true);
        const std::vector<double> whole = sampled(s, f, 6, 3);
        LatticeField half = f;
        half.colors = sampled(s, f, 4, 3);
        EXPECT_EQ(sampled(s, half, 2, 3, 4), whole) << dense;
        for (int threads : {2, 7})
            EXPECT_EQ(sampled(s, f, 6, 3, 0, SampleWay::either, Workers{threads, nullptr, 0}), whole) << threads;
    }
}

// A chain built once and restarted draws what a fresh one does from the
// same colours.
TEST(LatticeSampler, RestartedChainsDrawAsFreshOnes)
{
    std::mt19937_64 g(33);
    const LatticeSetting s = validationSettings()[13];
    for (bool dense : {true, false}) {
        const LatticeField f = dense ? fullLatticeField(g, s.lattice, 300) : randomLatticeField(g, s.lattice, 900, 700, true);
        LatticeChain chain;
        ASSERT_TRUE(startLatticeChain(modelOf(s.lattice), paramsOf(s.theta), f.size(), f.locations.data(), f.colors.data(),
                                      plainScratch, Workers{}, &chain));
        EXPECT_EQ(chain.dense, dense);
        ASSERT_TRUE(runLatticeSweeps(&chain, 8, 0, 5, Workers{}));
        LatticeField other = f;
        for (double &c : other.colors)
            c = latticeUniform(g, 1, s.lattice.colors);
        std::vector<uint8_t> start(other.colors.begin(), other.colors.end()), drawn(start.size());
        restartLatticeChain(&chain, start.data());
        ASSERT_TRUE(runLatticeSweeps(&chain, 9, 2, 3, Workers{}));
        readLatticeChain(chain, drawn.data());
        releaseLatticeChain(&chain, plainScratch);
        EXPECT_EQ(std::vector<double>(drawn.begin(), drawn.end()), sampled(s, other, 3, 9, 2)) << dense;
    }
}

struct TinyCase {
    const char *what;
    std::vector<double> field;
};

// 10^5 copies of each tiny field, far apart, in one call: after 15 sweeps
// each copy's state is a draw of the joint law.
TEST(LatticeSampler, CopiesOfTinyFieldsFollowTheirExactLaw)
{
    const int copies = 100000;
    for (const LatticeSetting &s : validationSettings()) {
        const int64_t w = s.lattice.width;
        const std::vector<TinyCase> cases{
            {"a block of cells", {1, 2, static_cast<double>(w + 1), static_cast<double>(w + 2)}},
            {"a raw row moved and a shared cell", {1, 2, w + 1.4, w + 1.4, static_cast<double>(2 * w + 1)}},
        };
        for (const TinyCase &c : cases) {
            const int m = static_cast<int>(c.field.size());
            // A stride of whole rows keeps every raw row's place, and no cell
            // of one copy within w of another's.
            const double stride = static_cast<double>(w * (4 + 4 / w));
            LatticeField f;
            for (int j = 0; j < copies; ++j)
                for (double x : c.field) {
                    f.locations.push_back(x + stride * j);
                    f.colors.push_back(1);
                }
            const std::vector<double> colors = sampled(s, f, 15, 20270101);
            std::vector<double> expected = lattice_model::jointLaw(s.lattice, lattice_model::Params{s.theta}, c.field);
            for (double &e : expected)
                e *= copies;
            std::vector<double> counts(expected.size());
            for (int j = 0; j < copies; ++j) {
                int64_t x = 0;
                for (int t = m - 1; t >= 0; --t)
                    x = s.lattice.colors * x + static_cast<int64_t>(colors[static_cast<size_t>(j * m + t)]) - 1;
                ++counts[x];
            }
            const ChiSquare test = chiSquare(counts, expected);
            EXPECT_LT(test.statistic, chiSquareQuantile(test.freedom, 3.719))
                << s.name() << ", " << c.what << ": " << test.statistic << " on " << test.freedom << " degrees of freedom";
        }
    }
}

}  // namespace
