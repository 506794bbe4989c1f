// Both ways of counting, and the module through the host, against the plain
// 7 n n model, bit for bit, on random grids full of the awkward values:
// duplicates, fractions, negatives, NaN, infinities, values at the edges of
// the 32-bit range, colors outside 1..7, weights of both signs and sizes
// that overflow.
#include "calvetta_model.h"
#include "score_items.h"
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

// NaN payloads carry nothing; every other value must match in all its bits.
bool sameBits(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

template <size_t N>
double pick(std::mt19937_64 &g, const double (&values)[N])
{
    return values[std::uniform_int_distribution<size_t>(0, N - 1)(g)];
}

double randomLocation(std::mt19937_64 &g, int cells)
{
    static const double edges[] = {2147483643, 2147483644, 2147483646.6, 2147483647, 2147483647.4,
                                   2147483647.5, 2147483648, 3e9, 1e300, -2147483644, -2147483647.6,
                                   -2147483648, -2147483648.4, -2147483648.6, -2147483649.5, -3e9};
    static const double fractions[] = {0.4, -0.4, 0.5, -0.5, 0.49999999999999994, 0.1, 0.6, -0.7};
    static const double odd[] = {nan, inf, -inf, -0.0, -0.3, -0.5, -0.7, -1, -4.4, -5};
    const double cell = std::uniform_int_distribution<int>(-2, cells)(g);
    const int kind = std::uniform_int_distribution<int>(0, 19)(g);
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
    if (std::uniform_int_distribution<int>(0, 9)(g) < 8)
        return std::uniform_int_distribution<int>(1, 7)(g);
    return pick(g, odd);
}

double randomWeight(std::mt19937_64 &g)
{
    static const double odd[] = {0, -0.0, 0.6931471805599453, -1.0986122886681098, 12, -12, 300, -300,
                                 709, 1000, -1000, 1e308, nan, inf, -inf};
    if (std::uniform_int_distribution<int>(0, 9)(g) < 6)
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
    const int cells = std::uniform_int_distribution<int>(1, 4 + static_cast<int>(n))(g);
    for (int64_t i = 0; i < n; ++i) {
        grid.locations.push_back(randomLocation(g, cells));
        grid.colors.push_back(randomColor(g));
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

using Scorer = double (*)(double, double, int64_t, const double *, const double *, double *);

// The first item whose P differs from the model's, or -1.
int64_t firstDifference(Scorer score, const Grid &grid, const std::vector<double> &model)
{
    const int64_t n = static_cast<int64_t>(grid.locations.size());
    std::vector<double> p(grid.locations.size(), -1.0);
    score(grid.betaV, grid.betaH, n, grid.locations.data(), grid.colors.data(), p.data());
    for (int64_t s = 0; s < n; ++s)
        if (!sameBits(p[s], model[s]))
            return s;
    return -1;
}

void expectModuleMatches(const Grid &grid, const std::vector<double> &modelP, double modelL)
{
    const auto result = standin::call(mexFunction, 2,
                                      {standin::makeRow({grid.betaV, grid.betaH}),
                                       standin::makeColumn(grid.locations), standin::makeColumn(grid.colors)});
    ASSERT_FALSE(result.error) << result.error->text;
    const std::vector<double> p = standin::values<double>(result.outputs[1]);
    for (size_t s = 0; s < p.size(); ++s)
        ASSERT_TRUE(sameBits(p[s], modelP[s])) << describe(grid, static_cast<int64_t>(s));
    ASSERT_TRUE(sameBits(standin::values<double>(result.outputs[0])[0], modelL)) << describe(grid, -1);
    EXPECT_EQ(result.scratchHeld, 0u);
}

void expectAllMatch(const Grid &grid)
{
    const int64_t n = static_cast<int64_t>(grid.locations.size());
    std::vector<double> model(grid.locations.size());
    const double l = calvetta_model::likelihood(grid.betaV, grid.betaH, n, grid.locations.data(),
                                                grid.colors.data(), model.data());
    const int64_t direct = firstDifference(scoreItemsDirect, grid, model);
    ASSERT_EQ(direct, -1) << "direct\n" << describe(grid, direct);
    const int64_t indexed = firstDifference(scoreItemsIndexed, grid, model);
    ASSERT_EQ(indexed, -1) << "indexed\n" << describe(grid, indexed);
    expectModuleMatches(grid, model, l);
}

TEST(CalvettaDifferential, SmallGrids)
{
    std::mt19937_64 g(20240611);
    for (int trial = 0; trial < 4000; ++trial) {
        const int64_t n = std::uniform_int_distribution<int>(0, trial % 4 ? 24 : 80)(g);
        expectAllMatch(randomGrid(g, n));
        if (HasFatalFailure())
            return;
    }
}

// Enough items for the radix sort (from 512), over cells of every sign and size.
TEST(CalvettaDifferential, LargeGrids)
{
    std::mt19937_64 g(11);
    for (int trial = 0; trial < 12; ++trial) {
        expectAllMatch(randomGrid(g, 600));
        if (HasFatalFailure())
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
        if (HasFatalFailure())
            return;
    }
}

}  // namespace
