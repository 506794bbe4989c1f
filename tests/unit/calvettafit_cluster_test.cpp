// The cluster update of the bootstrap's chain: bit for bit the plain model
// of its definition (on stacked items, raw rows, colours outside 1..7, any
// signs of the weights, and a field of several blocks on 1 and 4 threads),
// and, alone, a chain whose draws of copies of tiny fields meet their exact
// law.
#include "calvetta_cluster_model.h"
#include "calvetta_field_law.h"
#include "chi_square.h"
#include "sampler/cluster_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

const Scratch plainScratch{[](size_t bytes, const char *) { return std::malloc(bytes); }, std::free};

struct Weights {
    double bv, bh;
};

// The colors after `updates` cluster updates keyed key + 0, key + 1, ...
std::vector<double> updated(Weights w, const std::vector<double> &loc, const std::vector<double> &col, int updates,
                            uint64_t key, const Workers &workers = {})
{
    const int64_t n = static_cast<int64_t>(loc.size());
    FieldChain chain = startChain(w.bv, w.bh, n, loc.data(), col.data(), plainScratch);
    ClusterSpace space = startClusterSpace(chain, plainScratch);
    for (int u = 0; u < updates; ++u)
        EXPECT_TRUE(clusterUpdate(&chain, &space, key + static_cast<uint64_t>(u), workers));
    // The counts the update left are those of its colors.
    std::vector<int32_t> counts(&chain.counts[0][0], &chain.counts[0][0] + 8 * chain.sites.count);
    recountSites(&chain, 0, chain.sites.count);
    EXPECT_TRUE(std::equal(counts.begin(), counts.end(), &chain.counts[0][0]));
    std::vector<uint8_t> drawn(loc.size());
    chainColors(chain, drawn.data());
    releaseClusterSpace(&space, plainScratch);
    releaseChain(&chain, plainScratch);
    return std::vector<double>(drawn.begin(), drawn.end());
}

std::vector<double> modelUpdated(Weights w, const std::vector<double> &loc, const std::vector<double> &col,
                                 int updates, uint64_t key)
{
    std::vector<double> state(col.size());
    for (size_t s = 0; s < col.size(); ++s) {
        const int64_t c = calvetta_model::rounded(col[s]);
        state[s] = c >= 1 && c <= 7 ? static_cast<double>(c) : 0;
    }
    for (int u = 0; u < updates; ++u)
        calvetta_cluster_model::update(w.bv, w.bh, static_cast<int64_t>(loc.size()), loc.data(), state,
                                       key + static_cast<uint64_t>(u));
    return state;
}

const Weights weightTable[] = {{0.45, 0.8}, {2, 2}, {1.5, 0}, {0, 1.2}, {3, -0.5}, {-1, 2}, {-0.7, -0.3}};

TEST(CalvettaFitCluster, MatchesThePlainModel)
{
    const struct {
        const char *what;
        std::vector<double> loc, col;
    } fields[] = {
        {"a strip of 10 rows", {}, {}},
        {"stacked items, raw rows and a colour outside 1..7",
         {1, 1, 1, 5, 5, 2, 4.4, 5, 8.4, 9, 9, 12, 16, NAN, 13, 13, 17, 6, 7, 3},
         {1, 1, 2, 1, 1, 1, 3, 3, 3, 3, 9, 3, 3, 3, 2, 2, 2, 1, 1, 1}},
    };
    std::vector<double> strip(40), stripColors(40);
    for (int s = 0; s < 40; ++s) {
        strip[s] = s + 1;
        stripColors[s] = 1 + (s / 6 + (s % 5 == 0)) % 3;  // runs of one colour, broken
    }
    for (const auto &f : fields)
        for (const Weights &w : weightTable) {
            const std::vector<double> &loc = f.loc.empty() ? strip : f.loc, &col = f.loc.empty() ? stripColors : f.col;
            const std::vector<double> got = updated(w, loc, col, 3, 11), want = modelUpdated(w, loc, col, 3, 11);
            EXPECT_EQ(got, want) << f.what << " at " << w.bv << ", " << w.bh;
        }
}

// Three blocks and more, a stack of 300 items on the cells at the first
// block's end; the same bits on 1 and 4 threads.
TEST(CalvettaFitCluster, BlocksJoinAsOneField)
{
    std::vector<double> loc, col;
    for (int s = 0; s < 20000; ++s) {
        loc.push_back(s + 1);
        col.push_back(1 + (s / 40 + (s % 7 == 3)) % 2);
    }
    for (int k = 0; k < 300; ++k) {
        loc.push_back(8190 + k % 6);
        col.push_back(1 + k % 2);
    }
    Workers four;
    four.threads = 4;
    four.threadedFrom = 0;
    for (const Weights &w : {Weights{2, 2}, Weights{2, -0.5}}) {
        const std::vector<double> one = updated(w, loc, col, 2, 5), many = updated(w, loc, col, 2, 5, four);
        EXPECT_EQ(one, many) << w.bv << ", " << w.bh;
        EXPECT_EQ(one, modelUpdated(w, loc, col, 2, 5)) << w.bv << ", " << w.bh;
    }
}

// Copies of a tiny field started from exact draws of its law stay at that
// law through updates (chi-square at 10^-4 on 10^5 copies, fixed seeds):
// any update that did not leave the law unchanged would show, whether or
// not the chain mixes fast from elsewhere.
TEST(CalvettaFitCluster, KeepsTheExactLawOfATinyField)
{
    const int copies = 100000;
    const struct {
        const char *what;
        std::vector<double> field;
        Weights w;
    } cases[] = {
        {"a square of four, strong agreement", {1, 2, 5, 6}, {2, 2}},
        {"two items on one cell, raw rows", {4.4, 5, 5, 8}, {1.5, 0.8}},
        {"a negative weight: clusters drawn in turn", {1, 2, 5, 6}, {2.5, -0.7}},
        {"the other negative, items stacked", {1, 2, 2, 5}, {-0.6, 1.8}},
    };
    for (const auto &c : cases) {
        const int m = static_cast<int>(c.field.size());
        const std::vector<double> law = calvetta_field_law::exactLaw(c.w.bv, c.w.bh, c.field);
        std::mt19937_64 random(7);
        std::discrete_distribution<int> state(law.begin(), law.end());
        std::vector<double> start;
        for (int j = 0; j < copies; ++j)
            for (int s = 0, x = state(random); s < m; ++s, x /= 7)
                start.push_back(x % 7 + 1);
        const std::vector<double> colors = updated(c.w, calvetta_field_law::copiesOf(c.field, copies), start, 3, 2027);
        std::vector<double> expected = law;
        for (double &e : expected)
            e *= copies;
        const ChiSquare x = chiSquare(calvetta_field_law::stateCounts(colors, m), expected);
        EXPECT_LT(x.statistic, chiSquareQuantile(x.freedom, 3.719)) << c.what << ": " << x.freedom << " degrees of freedom";
        // and they moved: most copies of a field at strong agreement change
        int moved = 0;
        for (size_t s = 0; s < start.size(); s += static_cast<size_t>(m))
            moved += colors[s] != start[s];
        EXPECT_GT(moved, copies / 2) << c.what;
    }
}

}  // namespace
