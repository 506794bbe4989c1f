// Every way of counting, and the module through the host, against the plain
// 7 n n model, bit for bit, P and the sum of ln P: on random grids full of
// the awkward values (duplicates, fractions, negatives, NaN, infinities,
// values at the edges of the 32-bit range, colors outside 1..7, weights of
// both signs and sizes that overflow), and on compact grids that the table
// by cell serves, with crowded cells, isolated NaN items and ranges at both
// ends of the 32-bit cells.
#include "call_expectations.h"
#include "calvetta_exact_model.h"
#include "calvetta_extreme_fields.h"
#include "calvetta_model.h"
#include "scoring/color_likelihood.h"
#include "scoring/score_direct.h"
#include "scoring/score_sorted.h"
#include "scoring/score_tabled.h"
#include "host_scratch.h"
#include "standin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>


namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

template <size_t N>
double pick(std::mt19937_64 &g, const double (&values)[N])
{
    return values[std::uniform_int_distribution<size_t>(0, N - 1)(g)];
}

int uniform(std::mt19937_64 &g, int low, int high) { return std::uniform_int_distribution<int>(low, high)(g); }

double randomLocation(std::mt19937_64 &g, int cells)
{
    static const double edges[] = {2147483643, 2147483644, 2147483646.6, 2147483647, 2147483647.4,
                                   2147483647.5, 2147483648, 3e9, 1e300, -2147483644, -2147483647.6,
                                   -2147483648, -2147483648.4, -2147483648.6, -2147483649.5, -3e9};
    static const double fractions[] = {0.4, -0.4, 0.5, -0.5, 0.49999999999999994, 0.1, 0.6, -0.7};
    static const double odd[] = {nan, inf, -inf, -0.0, -0.3, -0.5, -0.7, -1, -4.4, -5};
    const double cell = uniform(g, -2, cells);
    const int kind = uniform(g, 0, 19);
    if (kind < 12)
        return cell;
    if (kind < 15)
        return cell + pick(g, fractions);
    if (kind < 17)
        return pick(g, edges);
    return pick(g, odd);
}

double randomColor(std::mt19937_64 &g)
{
    static const double odd[] = {0, 8, -1, 2.4, 2.5, 6.5, 7.4, 7.5, 0.5, 0.4, nan, inf, -0.0, 1e10};
    if (uniform(g, 0, 9) < 8)
        return uniform(g, 1, 7);
    return pick(g, odd);
}

double randomWeight(std::mt19937_64 &g)
{
    static const double odd[] = {0, -0.0, 0.6931471805599453, -1.0986122886681098, 12, -12, 300, -300,
                                 709, 1000, -1000, 1e308, nan, inf, -inf};
    if (uniform(g, 0, 9) < 6)
        return std::uniform_real_distribution<double>(-3, 3)(g);
    return pick(g, odd);
}

struct Grid {
    double betaV, betaH;
    std::vector<double> locations, colors;
};

Grid randomGrid(std::mt19937_64 &g, int64_t n)
{
    Grid grid{randomWeight(g), randomWeight(g), {}, {}};
    const int cells = uniform(g, 1, 4 + static_cast<int>(n));
    for (int64_t i = 0; i < n; ++i) {
        grid.locations.push_back(randomLocation(g, cells));
        grid.colors.push_back(randomColor(g));
    }
    return grid;
}

// A location near cell `cell` that the table serves: fractions on both
// sides of a row's end, -0.0 and subnormals on cell 0.
double compactLocation(std::mt19937_64 &g, double cell)
{
    static const double offsets[] = {0, 0, 0, 0, 0.4, -0.4, 0.5, -0.5, 0.49999999999999994, -0.49999999999999994};
    static const double nearZero[] = {-0.0, 5e-324, 1.5e-323, -5e-324, 0.25, -1.4};
    if (uniform(g, 0, 40) == 0)
        return pick(g, nearZero);
    return cell + pick(g, offsets);
}

// Items over about `width` cells from `lowest`, with piles: some cells take
// dozens of items of one color, past the 15 a table entry counts. Where the
// range starts high enough, NaN and out-of-range locations are isolated.
Grid compactGrid(std::mt19937_64 &g, int64_t n, double lowest, int width)
{
    static const double outside[] = {nan, inf, -inf, 3e9, -3e9, 2147483647.5};
    Grid grid{randomWeight(g), randomWeight(g), {}, {}};
    const bool isolated = lowest > -2147483643.0 && uniform(g, 0, 2) == 0;
    while (static_cast<int64_t>(grid.locations.size()) < n) {
        const double cell = lowest + uniform(g, 0, width - 1);
        const int pile = uniform(g, 0, 30) == 0 ? uniform(g, 10, 40) : 1;
        const double color = uniform(g, 0, 5) ? uniform(g, 1, 7) : randomColor(g);
        for (int k = 0; k < pile && static_cast<int64_t>(grid.locations.size()) < n; ++k) {
            const bool away = isolated && uniform(g, 0, 15) == 0;
            grid.locations.push_back(away ? pick(g, outside) : compactLocation(g, cell));
            grid.colors.push_back(k && uniform(g, 0, 3) ? color : randomColor(g));
        }
    }
    return grid;
}

std::string describe(const Grid &grid, int64_t item)
{
    std::string s = "betaV " + std::to_string(grid.betaV) + " betaH " + std::to_string(grid.betaH) + " item " +
                    std::to_string(item) + "\nlocations";
    for (double x : grid.locations)
        s += " " + std::to_string(x);
    s += "\ncolors";
    for (double x : grid.colors)
        s += " " + std::to_string(x);
    return s;
}

struct Model {
    std::vector<double> p;
    double logSum, likelihood;
};

Model modelOf(const Grid &grid)
{
    const int64_t n = static_cast<int64_t>(grid.locations.size());
    Model m{std::vector<double>(grid.locations.size()), 0, 0};
    m.likelihood = calvetta_model::likelihood(grid.betaV, grid.betaH, n, grid.locations.data(), grid.colors.data(),
                                              m.p.data());
    for (double p : m.p)
        m.logSum += std::log(p);
    return m;
}

using Scorer = double (*)(const ScoringTask &, Scratch);

double tabled(const ScoringTask &task, Scratch scratch)
{
    return scoreItemsTabled(task, findCellRange(task.n, task.locations), scratch);
}

double direct(const ScoringTask &task, Scratch) { return scoreItemsDirect(task); }

// The first item whose P differs from the model's, n if only the sum of
// logarithms does, or -1.
int64_t firstDifference(Scorer score, const Grid &grid, const Model &model)
{
    const int64_t n = static_cast<int64_t>(grid.locations.size());
    std::vector<double> p(grid.locations.size(), -1.0);
    const double total = score({grid.betaV, grid.betaH, n, grid.locations.data(), grid.colors.data(), p.data()},
                               hostScratch());
    for (int64_t s = 0; s < n; ++s)
        if (!sameBits(p[s], model.p[s]))
            return s;
    return sameBits(total, model.logSum) ? -1 : n;
}

void expectModuleMatches(const Grid &grid, const Model &model)
{
    const auto result = standin::call(mexFunction, 2,
                                      {standin::makeRow({grid.betaV, grid.betaH}),
                                       standin::makeColumn(grid.locations), standin::makeColumn(grid.colors)});
    ASSERT_FALSE(result.error) << result.error->text;
    const std::vector<double> p = standin::values<double>(result.outputs[1]);
    for (size_t s = 0; s < p.size(); ++s)
        ASSERT_TRUE(sameBits(p[s], model.p[s])) << describe(grid, static_cast<int64_t>(s));
    ASSERT_TRUE(sameBits(standin::values<double>(result.outputs[0])[0], model.likelihood)) << describe(grid, -1);
    EXPECT_EQ(result.scratchHeld, 0u);
}

// Returns whether the table could serve the grid, and so was compared too.
bool expectAllMatch(const Grid &grid)
{
    const int64_t n = static_cast<int64_t>(grid.locations.size());
    const Model model = modelOf(grid);
    const bool servable = n > 0 && tableServes(n, findCellRange(n, grid.locations.data()));
    const struct {
        const char *name;
        Scorer score;
        bool applies;
    } ways[] = {{"direct", direct, true},
                {"sorted, 32-bit positions", scoreItemsSorted<uint32_t>, n > 0},
                {"sorted, 64-bit positions", scoreItemsSorted<uint64_t>, n > 0},
                {"tabled", tabled, servable},
                {"indexed", scoreItemsIndexed, n > 0}};
    for (const auto &way : ways) {
        const int64_t differs = way.applies ? firstDifference(way.score, grid, model) : -1;
        EXPECT_EQ(differs, -1) << way.name << "\n" << describe(grid, differs);
        if (differs != -1)
            return servable;
    }
    expectModuleMatches(grid, model);
    return servable;
}

TEST(CalvettaDifferential, SmallGrids)
{
    std::mt19937_64 g(20240611);
    int servable = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const int64_t n = uniform(g, 0, trial % 4 ? 24 : 80);
        servable += expectAllMatch(randomGrid(g, n));
        if (HasFailure())
            return;
    }
    EXPECT_GT(servable, 400);
}

// Enough items for the radix sort (from 512), over cells of every sign and size.
TEST(CalvettaDifferential, LargeGrids)
{
    std::mt19937_64 g(11);
    for (int trial = 0; trial < 12; ++trial) {
        expectAllMatch(randomGrid(g, 600));
        if (HasFailure())
            return;
    }
}

// Crowded cells: counts past the weight table's 8 x 8, and many rows to a cell.
TEST(CalvettaDifferential, CrowdedGrids)
{
    std::mt19937_64 g(7);
    for (int trial = 0; trial < 25; ++trial) {
        Grid grid = randomGrid(g, 600);
        for (double &x : grid.locations)
            if (std::isfinite(x) && std::fabs(x) < 1000)
                x = std::fmod(std::fabs(x), 13.0);
        expectAllMatch(grid);
        if (HasFailure())
            return;
    }
}

// Grids the table serves, from a handful of cells (one stretch) to
// thousands (many, the ring wrapping round), at both ends of the cells.
TEST(CalvettaDifferential, CompactGrids)
{
    const double lowests[] = {-3, 1, -2000, 2147483647 - 300, -2147483648.0 + 5, -2147483648.0 + 1};
    std::mt19937_64 g(5);
    for (int trial = 0; trial < 300; ++trial) {
        const int64_t n = uniform(g, 5, trial % 10 ? 120 : 1500);
        const int width = uniform(g, 1, 3 * static_cast<int>(n));
        const double lowest = lowests[trial % 6];
        const Grid grid = compactGrid(g, n, lowest, lowest > 0 ? std::min(width, 300) : width);
        expectAllMatch(grid);
        if (HasFailure())
            return;
    }
}

// Grids at the table's edges: every item on INT32_MIN; isolated NaN beside
// cells at the top of the range; one cell crowded in both its rows (cell 4
// holds 3.5 to 4.5: rows 1 and 2) between neighbours on all four sides.
TEST(CalvettaDifferential, EdgeGrids)
{
    Grid grids[3] = {{0.7, -0.4, {}, {}}, {1.1, 0.3, {}, {}}, {0.2, 0.5, {}, {}}};
    for (int i = 0; i < 40; ++i) {
        grids[0].locations.push_back(i % 3 ? nan : (i % 2 ? inf : 3e9));
        grids[0].colors.push_back(i % 9);
        grids[1].locations.push_back(i % 5 ? 2147483647.0 - i % 11 : nan);
        grids[1].colors.push_back(1 + i % 7);
        const double around[] = {3.0, 5.0, 0.2, 8.0};
        grids[2].locations.push_back(i < 32 ? (i % 2 ? 3.9 : 4.1) : around[i % 4]);
        grids[2].colors.push_back(i < 32 ? 2 : 1 + i % 7);
    }
    for (const Grid &grid : grids) {
        EXPECT_TRUE(expectAllMatch(grid));
        if (HasFailure())
            return;
    }
}

// Weights that underflow or overflow: every P that the plain W / Z gives
// as more than 0 keeps its bits; where it gives 0, P is the exact one
// (long double) to the rounding of the exponents, 0 only below 2^-1074.
TEST(CalvettaDifferential, ExtremeWeightsKeepEveryNonzeroP)
{
    std::mt19937_64 g(25);
    int mended = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const ExtremeField f = extremeField(g, uniform(g, 2, trial % 5 ? 20 : 60));
        const Grid grid{f.betaV, f.betaH, f.locations, f.colors};
        expectAllMatch(grid);
        const int64_t n = static_cast<int64_t>(f.locations.size());
        const double *loc = f.locations.data(), *col = f.colors.data();
        for (int64_t s = 0; s < n; ++s) {
            const double plain = calvetta_model::plainProbability(f.betaV, f.betaH, n, loc, col, s);
            const double p = calvetta_model::probability(f.betaV, f.betaH, n, loc, col, s);
            if (plain != 0) {
                ASSERT_TRUE(sameBits(p, plain)) << describe(grid, s);
                continue;
            }
            const double exact = static_cast<double>(calvetta_exact_model::logProbability(f.betaV, f.betaH, n, loc, col, s));
            const double tolerance = logTolerance(f, exact);
            mended += p > 0;
            if (exact > std::log(std::numeric_limits<double>::min()))
                ASSERT_NEAR(std::log(p), exact, tolerance) << describe(grid, s);
            else
                ASSERT_NEAR(p, std::exp(exact), 0x1p-1074 + std::exp(exact) * tolerance) << describe(grid, s);
        }
        if (HasFailure())
            return;
    }
    EXPECT_GT(mended, 100) << mended;
}

// Past a million items the model is out of reach; the table, then with
// stretches wider than 2^13 cells, is held to the sort, which the model holds.
TEST(CalvettaDifferential, MillionsOfItemsAgreeWithTheSort)
{
    std::mt19937_64 g(9);
    const int64_t n = 2500000;
    Grid grid = compactGrid(g, n, -1000, 9000000);
    grid.betaV = 0.7;
    grid.betaH = -0.4;
    std::vector<double> sorted(grid.locations.size()), tabledP(grid.locations.size());
    const double *locations = grid.locations.data(), *colors = grid.colors.data();
    const double sortedSum =
        scoreItemsSorted<uint32_t>({grid.betaV, grid.betaH, n, locations, colors, sorted.data()}, hostScratch());
    const double tabledSum = tabled({grid.betaV, grid.betaH, n, locations, colors, tabledP.data()}, hostScratch());
    for (int64_t s = 0; s < n; ++s)
        ASSERT_TRUE(sameBits(tabledP[s], sorted[s])) << s;
    EXPECT_TRUE(sameBits(tabledSum, sortedSum));
}

}  // namespace
