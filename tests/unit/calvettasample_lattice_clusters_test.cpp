// The lattice's cluster update: bit for bit its plain model
// (lattice_cluster_model.h) through the dense grid and through the sites,
// for every sign of the weights, with and without colour terms, on 1 and 4
// threads; and the exact joint law of tiny fields kept by updates alone.
#include "chi_square.h"
#include "lattice_cluster_model.h"
#include "sampler/lattice_clusters.h"
#include "lattice_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Runs cluster updates on a lattice chain, one for each key, and returns the colors for comparison
// with the plain model, with another thread count or with an exact law. A chain is started from
// the field, the cluster space is started from that chain, and both are carried through the keys
// in order, so each update begins where the one before ended. When the chain is not dense, an
// extra sweep is also compared with the same sweep on a chain freshly started from the colors
// read. That check comes after the result is copied out, so it cannot alter what is returned.
std::vector<double> updated(const LatticeSetting &s, const LatticeField &f, const std::vector<uint64_t> &keys,
                            bool sites, Workers workers = {})
{
    LatticeChain chain;
    EXPECT_TRUE(startLatticeChain(modelOf(s.lattice), paramsOf(s.theta), f.size(), f.locations.data(), f.colors.data(),
                                  plainScratch, workers, &chain, sites));
    LatticeClusterSpace space = startLatticeClusters(chain, f.locations.data(), plainScratch);
    for (uint64_t key : keys)
        EXPECT_TRUE(latticeClusterUpdate(&chain, &space, key, workers));
    std::vector<uint8_t> drawn(static_cast<size_t>(f.size()));
    readLatticeChain(chain, drawn.data());
    // The sites' counts follow their colours: a sweep from here is a sweep
    // from the colours read.
    if (!chain.dense) {
        std::vector<uint8_t> again(drawn.size());
        // The sweep reads the neighbour counts that the cluster updates kept up. A count left
        // stale would show as a color differing from the fresh chain's, which builds its counts
        // anew; both sweeps must therefore get the same arguments.
        EXPECT_TRUE(runLatticeSweeps(&chain, 1, 0, 1, workers));
        readLatticeChain(chain, again.data());
        LatticeField from = f;
        from.colors.assign(drawn.begin(), drawn.end());
        LatticeChain fresh;
        // The last argument asks for the sites here too, so that both chains sweep through the
        // same representation.
        startLatticeChain(modelOf(s.lattice), paramsOf(s.theta), f.size(), from.locations.data(), from.colors.data(),
                          plainScratch, workers, &fresh, true);
        runLatticeSweeps(&fresh, 1, 0, 1, workers);
        std::vector<uint8_t> expected(drawn.size());
        readLatticeChain(fresh, expected.data());
        releaseLatticeChain(&fresh, plainScratch);
        EXPECT_EQ(again, expected);
    }
    releaseLatticeClusters(&space, plainScratch);
    releaseLatticeChain(&chain, plainScratch);
    return std::vector<double>(drawn.begin(), drawn.end());
}

// The model's side of updated(): the same keys in the same order, applied to one color vector in
// place. The chain takes the raw colors, whereas here they are first rounded, and whatever is not
// a color of the lattice becomes 0, so with 7 colors a 9 enters as 0.
std::vector<double> modelUpdated(const LatticeSetting &s, const LatticeField &f, const std::vector<uint64_t> &keys)
{
    std::vector<double> col(static_cast<size_t>(f.size()));
    for (int64_t x = 0; x < f.size(); ++x) {
        const int64_t c = lattice_model::rounded(f.colors[x]);
        col[x] = lattice_model::isColor(s.lattice, c) ? static_cast<double>(c) : 0;
    }
    for (uint64_t key : keys)
        lattice_cluster_model::update(s.lattice, lattice_model::Params{s.theta}, f.size(), f.locations.data(), col, key);
    return col;
}

TEST(LatticeClusters, AgainstThePlainModel)
{
    std::mt19937_64 g(81);
    const std::vector<uint64_t> keys{11, 12, 13};
    // The setting is taken by value because its first two weights are overwritten below; entries
    // of theta after those keep the setting's own values. The pairs are both weights positive,
    // then each one negative in turn.
    for (LatticeSetting s : validationSettings())
        for (const auto &betas : {std::vector<double>{1.2, 0.9}, std::vector<double>{1.5, -0.7},
                                  std::vector<double>{-0.6, 1.1}}) {
            s.theta[0] = betas[0], s.theta[1] = betas[1];
            const std::string what = s.name() + ", " + std::to_string(betas[0]) + ", " + std::to_string(betas[1]);
            // Both fields come from the one generator, so an added or reordered draw changes the
            // fields of the iterations that follow.
            const LatticeField full = fullLatticeField(g, s.lattice, 6);
            const LatticeField odd = randomLatticeField(g, s.lattice, 70, 50, true, true);
            const std::vector<double> expected = modelUpdated(s, full, keys);
            EXPECT_EQ(updated(s, full, keys, false), expected) << what << ", dense";
            EXPECT_EQ(updated(s, full, keys, true), expected) << what << ", sites";
            // The irregular field goes through the sites only, while the full one is tried both
            // ways.
            EXPECT_EQ(updated(s, odd, keys, true), modelUpdated(s, odd, keys)) << what << ", irregular";
        }
}

// Blocks joined on threads, and joined across: a field wider than a block.
TEST(LatticeClusters, SameBitsOnAnyThreads)
{
    std::mt19937_64 g(82);
    // The setting is picked by its place in the list, so reordering validationSettings() changes
    // what is tested here.
    LatticeSetting s = validationSettings()[13];  // w 5, q 3, colour terms
    s.lattice.width = 3000;
    s.theta[0] = 1.4, s.theta[1] = 1.1;
    const LatticeField f = fullLatticeField(g, s.lattice, 12);
    const std::vector<uint64_t> keys{5, 6};
    for (bool sites : {false, true}) {
        // One thread's result is the reference; that it is right is the business of the test
        // against the model.
        const std::vector<double> one = updated(s, f, keys, sites);
        EXPECT_EQ(updated(s, f, keys, sites, Workers{4, nullptr, 0}), one) << sites;
    }
}

// Updates alone, 10^5 copies of tiny fields: their states meet the joint law.
TEST(LatticeClusters, KeepTheExactLaw)
{
    const int copies = 100000;
    for (LatticeSetting s : {validationSettings()[3], validationSettings()[5], validationSettings()[13]})
        for (const auto &betas : {std::vector<double>{1.3, 0.8}, std::vector<double>{0.9, -0.6}}) {
            s.theta[0] = betas[0], s.theta[1] = betas[1];
            const int64_t w = s.lattice.width;
            // Two neighbouring cells in each of two successive rows. At width 1 this becomes 1, 2,
            // 2, 3, so two items share a cell.
            const std::vector<double> field{1, 2, static_cast<double>(w + 1), static_cast<double>(w + 2)};
            // A multiple of the width, so each copy keeps its columns, and large enough that
            // copies are not neighbours and evolve independently. The division is in integers:
            // width 5 gives 5 * 4 = 20, so the second copy lies at 21, 22, 26 and 27; width 1
            // gives 1 * 8 = 8.
            const double stride = static_cast<double>(w * (4 + 4 / w));
            LatticeField f;
            for (int j = 0; j < copies; ++j)
                for (double x : field) {
                    f.locations.push_back(x + stride * j);
                    // All copies start in the same single state, so the spread over states must
                    // come from the 25 updates.
                    f.colors.push_back(1);
                }
            std::vector<uint64_t> keys;
            for (uint64_t k = 0; k < 25; ++k)
                keys.push_back(1000 + k);
            const std::vector<double> colors = updated(s, f, keys, false);
            std::vector<double> expected = lattice_model::jointLaw(s.lattice, lattice_model::Params{s.theta}, field);
            for (double &e : expected)
                e *= copies;
            std::vector<double> counts(expected.size());
            for (int j = 0; j < copies; ++j) {
                int64_t x = 0;
                // The state number has item t's color less 1 as its digit t, the order of
                // jointLaw, so the last item is taken in first. With 3 colors, the colors 2, 1, 3,
                // 1 run through 0, 2, 6 and end at 19.
                for (int t = 3; t >= 0; --t)
                    x = s.lattice.colors * x + static_cast<int64_t>(colors[static_cast<size_t>(j * 4 + t)]) - 1;
                ++counts[x];
            }
            const ChiSquare test = chiSquare(counts, expected);
            // Field and keys are fixed, so the statistic is the same on each run and the test
            // cannot fail by chance now and then.
            EXPECT_LT(test.statistic, chiSquareQuantile(test.freedom, 3.719))
                << s.name() << ", " << betas[0] << ", " << betas[1] << ": " << test.statistic << " on " << test.freedom;
        }
}

}  // namespace
