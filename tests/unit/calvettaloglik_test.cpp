// CalvettaLogLik through the stand-in host: ll bit for bit the item-order
// sum of the plain model's ln P, g and H against the plain model and
// against finite differences, owned stripes adding up to the whole, the
// checks in their order, outputs and scratch.
#include "call_expectations.h"
#include "calvetta_exact_model.h"
#include "calvetta_extreme_fields.h"
#include "calvetta_loglik_model.h"
#include "standin.h"
#include "table_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using standin::Array;
using standin::makeColumn;
using standin::makeRow;
using standin::Message;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

struct Field {
    std::vector<double> locations, colors;
};

struct Outputs {
    double ll, g[2], h[2][2];
};

Array logicalColumn(const std::vector<bool> &flags)
{
    std::vector<double> values(flags.begin(), flags.end());
    return standin::makeConverted(mxLOGICAL_CLASS, static_cast<int64_t>(flags.size()), 1, values);
}

standin::CallResult logLikCall(double bv, double bh, const Field &f, const std::vector<bool> *owned = nullptr)
{
    std::vector<Array> inputs{makeRow({bv, bh}), makeColumn(f.locations), makeColumn(f.colors)};
    if (owned)
        inputs.push_back(logicalColumn(*owned));
    return standin::call(mexFunction, 3, inputs);
}

Outputs outputsOf(const standin::CallResult &result)
{
    Outputs o{};
    EXPECT_FALSE(result.error) << describe(result.error);
    if (result.error)
        return o;
    const std::vector<double> g = standin::values<double>(result.outputs[1]);
    const std::vector<double> h = standin::values<double>(result.outputs[2]);
    o.ll = standin::values<double>(result.outputs[0])[0];
    o.g[0] = g[0], o.g[1] = g[1];
    o.h[0][0] = h[0], o.h[1][0] = h[1], o.h[0][1] = h[2], o.h[1][1] = h[3];
    return o;
}

Outputs logLik(double bv, double bh, const Field &f, const std::vector<bool> *owned = nullptr)
{
    return outputsOf(logLikCall(bv, bh, f, owned));
}

calvetta_loglik_model::Result modelOf(double bv, double bh, const Field &f, const std::vector<bool> *owned = nullptr)
{
    std::unique_ptr<bool[]> flags;
    if (owned) {
        flags.reset(new bool[owned->size()]);
        for (size_t s = 0; s < owned->size(); ++s)
            flags[s] = (*owned)[s];
    }
    return calvetta_loglik_model::logLik(bv, bh, static_cast<int64_t>(f.locations.size()), f.locations.data(),
                                         f.colors.data(), flags.get());
}

void expectClose(double actual, double expected, double scale, const std::string &what)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what;
    else
        EXPECT_NEAR(actual, expected, 1e-12 * std::fmax(1.0, scale)) << what;
}

// ll exactly; g and H to the rounding of sums over the items.
void expectModel(const Outputs &o, const calvetta_loglik_model::Result &m, double items, const std::string &what)
{
    EXPECT_TRUE(sameBits(o.ll, m.ll)) << what << ": ll " << o.ll << ", model " << m.ll;
    for (int i = 0; i < 2; ++i) {
        expectClose(o.g[i], m.g[i], items, what + ": g");
        for (int j = 0; j < 2; ++j)
            expectClose(o.h[i][j], m.h[i][j], items, what + ": H");
    }
}

int uniform(std::mt19937_64 &g, int low, int high) { return std::uniform_int_distribution<int>(low, high)(g); }

// Items on cells 1..cells, a quarter of them with a fraction that moves
// their raw row, a few at NaN, Inf or -1 and, unless compact, at the ends
// of the 32-bit range: the cells then span too far for the table by cell,
// and the items are sorted instead.
Field randomField(std::mt19937_64 &g, int n, int cells, bool oddColors, bool compact = false)
{
    static const double fractions[] = {0.4, -0.4, 0.45, -0.5};
    static const double edges[] = {nan, inf, -1, 0, -2147483648.0, 2147483647.0, 2147483644.0};
    Field f;
    for (int s = 0; s < n; ++s) {
        double x = uniform(g, 1, cells);
        const int kind = uniform(g, 0, 15);
        if (kind < 4)
            x += fractions[uniform(g, 0, 3)];
        else if (kind == 4)
            x = edges[uniform(g, 0, compact ? 3 : 6)];
        f.locations.push_back(x);
        f.colors.push_back(oddColors && uniform(g, 0, 30) == 0 ? 8.0 : uniform(g, 1, 7) + 0.3);
    }
    if (!compact)
        f.locations[0] = 2147483647.0;
    return f;
}

std::vector<bool> randomOwned(std::mt19937_64 &g, size_t n)
{
    std::vector<bool> owned(n);
    for (size_t s = 0; s < n; ++s)
        owned[s] = uniform(g, 0, 2) != 0;
    return owned;
}

TEST(CalvettaLogLik, AgainstThePlainModel)
{
    std::mt19937_64 g(17);
    const struct {
        const char *what;
        int n, cells;
        bool oddColors;
        double bv, bh;
    } cases[] = {
        {"sparse grid", 200, 800, false, 0.4, 0.8},
        {"dense grid", 300, 300, false, -0.7, 1.3},
        {"a few items a cell", 400, 24, false, 0.2, -0.1},
        {"crowded cells: over 15 of a color", 600, 4, false, 0.02, -0.01},
        {"colors outside 1..7", 150, 150, true, 0.5, 0.5},
        {"weights that overflow", 120, 60, false, 800, -300},
        {"weights that underflow", 120, 60, false, -900, -900},
        {"products that overflow to -Inf", 80, 40, false, -1e308, 0.5},
        {"products that overflow to +Inf: the law's limit", 80, 40, false, 1e308, -0.5},
        {"products of +Inf and -Inf in one sum", 80, 40, false, 1e308, -1e308},
        {"an infinite weight", 80, 40, false, inf, 0},
        {"a NaN weight", 40, 40, false, 0.5, nan},
    };
    for (const auto &c : cases)
        for (bool compact : {false, true}) {
        const std::string what = std::string(c.what) + (compact ? ", tabled" : ", sorted");
        const Field f = randomField(g, c.n, c.cells, c.oddColors, compact);
        // Sorting takes the codes' 4 bytes an item and the index's 24.
        const auto whole = logLikCall(c.bv, c.bh, f);
        EXPECT_EQ(whole.scratchBytes == 28 * f.locations.size(), !compact) << what << ": " << whole.scratchBytes;
        const std::vector<bool> owned = randomOwned(g, f.locations.size());
        expectModel(outputsOf(whole), modelOf(c.bv, c.bh, f), c.n, what);
        expectModel(logLik(c.bv, c.bh, f, &owned), modelOf(c.bv, c.bh, f, &owned), c.n, what + ", owned");
        }
}

// The defined cases of Calvetta's help: ll is the log of the product of P.
TEST(CalvettaLogLik, DefinedCases)
{
    const double ln2 = std::log(2.0), ln3 = std::log(3.0);
    const Outputs five = logLik(ln2, ln3, {{6, 2, 10, 5, 7}, {3, 3, 3, 3, 3}});
    EXPECT_NEAR(five.ll, std::log(6 / 7. / 4 / 4 / 3 / 3), 1e-15);
    // Cells 1, 5, 9 of colour 1: the middle item has V(1) = 2, weights
    // 4, 1, ..., 1, so p = 4 / 10, E V = 2 p, var V = 4 p (1 - p); the two
    // outer ones V(1) = 1, p = 2 / 8.
    const Outputs one = logLik(ln2, 0, {{1, 5, 9}, {1, 1, 1}});
    const double p = 4 / 10., q = 2 / 8.;
    EXPECT_NEAR(one.g[0], 2 * (1 - q) + (2 - 2 * p), 1e-14);
    EXPECT_NEAR(one.h[0][0], -(2 * q * (1 - q) + 4 * p * (1 - p)), 1e-14);
    EXPECT_EQ(one.g[1], 0.0);
    EXPECT_EQ(one.h[1][1], 0.0);
}

// Central differences of ll give g, and of g give H, to their truncation.
TEST(CalvettaLogLik, FiniteDifferences)
{
    std::mt19937_64 g(5);
    const Field f = randomField(g, 500, 400, false);
    const double b[2] = {0.35, -0.6}, step = 1e-5;
    const Outputs at = logLik(b[0], b[1], f);
    for (int i = 0; i < 2; ++i) {
        const double up[2] = {b[0] + (i == 0) * step, b[1] + (i == 1) * step};
        const double down[2] = {b[0] - (i == 0) * step, b[1] - (i == 1) * step};
        const Outputs u = logLik(up[0], up[1], f), d = logLik(down[0], down[1], f);
        EXPECT_NEAR((u.ll - d.ll) / (2 * step), at.g[i], 1e-5 * std::fabs(at.g[i]) + 1e-4) << i;
        for (int j = 0; j < 2; ++j)
            EXPECT_NEAR((u.g[j] - d.g[j]) / (2 * step), at.h[j][i], 1e-5 * std::fabs(at.h[j][i]) + 1e-4) << i << j;
    }
    EXPECT_LT(at.h[0][0], 0.0);
    EXPECT_GT(at.h[0][0] * at.h[1][1] - at.h[0][1] * at.h[1][0], 0.0);  // concave
}

// Rows 1..rows of the grid 4 wide, every cell an item; each stripe of rows
// given with one halo row each side, owning its own rows only.
TEST(CalvettaLogLik, StripesAddUpToTheWhole)
{
    std::mt19937_64 g(9);
    const int rows = 30;
    Field whole;
    for (int cell = 1; cell <= 4 * rows; ++cell) {
        whole.locations.push_back(cell);
        whole.colors.push_back(uniform(g, 1, 7));
    }
    const Outputs all = logLik(0.3, 0.9, whole);
    Outputs sum{};
    for (int first = 1; first <= rows; first += 7) {
        const int last = std::min(rows, first + 6);
        Field stripe;
        std::vector<bool> owned;
        for (int row = std::max(1, first - 1); row <= std::min(rows, last + 1); ++row)
            for (int cell = 4 * row - 3; cell <= 4 * row; ++cell) {
                stripe.locations.push_back(cell);
                stripe.colors.push_back(whole.colors[cell - 1]);
                owned.push_back(row >= first && row <= last);
            }
        const Outputs part = logLik(0.3, 0.9, stripe, &owned);
        sum.ll += part.ll;
        for (int i = 0; i < 2; ++i) {
            sum.g[i] += part.g[i];
            for (int j = 0; j < 2; ++j)
                sum.h[i][j] += part.h[i][j];
        }
    }
    EXPECT_NEAR(sum.ll, all.ll, 1e-11);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(sum.g[i], all.g[i], 1e-11);
        for (int j = 0; j < 2; ++j)
            EXPECT_NEAR(sum.h[i][j], all.h[i][j], 1e-11);
    }
}

// Where Calvetta's L underflows (from 383 items at 1/7 each), ll stays finite.
TEST(CalvettaLogLik, NeverUnderflows)
{
    Field f;
    for (int s = 1; s <= 1500; ++s) {
        f.locations.push_back(s);
        f.colors.push_back(1 + s % 7);
    }
    const Outputs o = logLik(0, 0, f);
    EXPECT_NEAR(o.ll, -1500 * std::log(7.0), 1e-9);
    EXPECT_TRUE(sameBits(o.ll, modelOf(0, 0, f).ll));
}

// Where P underflows to 0, or loses its precision to subnormal weights,
// ln P is still finite and exact to the rounding of the exponents: on the
// item below two of its colour and one of each other at betaV = -500 (ln P =
// -501.7918, P = 1.1874e-218 from a weight of exp(-1000)), and on a row of
// 2000 random colours at betaH = -373, -400 and +400 (where the likeliest
// weight of an item between two of one colour overflows).
TEST(CalvettaLogLik, UnderflowedPKeepsAFiniteLog)
{
    const Field below{{1, 1, 1, 1, 1, 1, 1, 1, 5}, {1, 2, 3, 4, 5, 6, 7, 1, 1}};
    std::vector<bool> owned(9, false);
    owned[8] = true;
    EXPECT_NEAR(logLik(-500, 0, below, &owned).ll, -501.79175946922805, 1e-12);
    std::mt19937_64 g(1);
    Field row;
    for (int s = 1; s <= 2000; ++s) {
        row.locations.push_back(s);
        row.colors.push_back(uniform(g, 1, 7));
    }
    for (double bh : {-373.0, -400.0, 400.0}) {
        const double ll = logLik(0, bh, row).ll;
        const long double exact = calvetta_exact_model::logLik(0, bh, 2000, row.locations.data(), row.colors.data(), nullptr);
        EXPECT_NEAR(ll, static_cast<double>(exact), 1e-13 * std::fabs(ll)) << bh;
        EXPECT_TRUE(sameBits(ll, modelOf(0, bh, row).ll)) << bh;
    }
}

// Random piles under weights that underflow and overflow: ll against the
// exact sum of ln P (long double), bit for bit the plain model's, and g and
// H the model's.
TEST(CalvettaLogLik, ExtremeWeightsAgainstTheExactLog)
{
    std::mt19937_64 g(26);
    for (int trial = 0; trial < 1500; ++trial) {
        const ExtremeField e = extremeField(g, uniform(g, 2, trial % 5 ? 20 : 60));
        const Field f{e.locations, e.colors};
        const auto n = static_cast<int64_t>(f.locations.size());
        const Outputs o = logLik(e.betaV, e.betaH, f);
        const double exact = static_cast<double>(
            calvetta_exact_model::logLik(e.betaV, e.betaH, n, f.locations.data(), f.colors.data(), nullptr));
        ASSERT_TRUE(std::isfinite(o.ll)) << trial;
        EXPECT_NEAR(o.ll, exact, static_cast<double>(n) * logTolerance(e, exact)) << trial;
        expectModel(o, modelOf(e.betaV, e.betaH, f), static_cast<double>(n), "extreme " + std::to_string(trial));
        if (HasFailure())
            return;
    }
}

TEST(CalvettaLogLik, NoItemsOrNoneOwned)
{
    const Array none = standin::makeDouble(0, 1, {});
    const Array noOwned = standin::makeConverted(mxLOGICAL_CLASS, 0, 1, {});
    const Array cell = standin::makeArray(mxCELL_CLASS, 1, 1);
    for (const auto &inputs : {std::vector<Array>{cell, none, cell}, std::vector<Array>{cell, none, cell, noOwned}}) {
        const Outputs o = outputsOf(standin::call(mexFunction, 3, inputs));
        EXPECT_EQ(o.ll, 0.0);
        EXPECT_EQ(o.g[0] * o.g[0] + o.g[1] * o.g[1], 0.0);
    }
    const std::vector<bool> nobody(3, false);
    const Outputs o = logLik(1, 2, {{1, 5, 9}, {1, 1, 9}}, &nobody);
    EXPECT_EQ(o.ll, 0.0);
    EXPECT_EQ(o.h[0][0], 0.0);
    // The item of colour 9 is not owned: the rest stay finite.
    const std::vector<bool> colored{true, true, false};
    EXPECT_TRUE(std::isfinite(logLik(1, 2, {{1, 5, 9}, {1, 1, 9}}, &colored).g[0]));
}

TEST(CalvettaLogLik, Outputs)
{
    const Array a = makeColumn({1, 5});
    for (int count = 0; count <= 3; ++count) {
        const auto result = standin::call(mexFunction, count, {makeRow({0.5, 0.5}), a, a});
        ASSERT_FALSE(result.error);
        ASSERT_EQ(result.outputs.size(), static_cast<size_t>(std::max(count, 1)));
        const int64_t shapes[3][2] = {{1, 1}, {2, 1}, {2, 2}};
        for (size_t k = 0; k < result.outputs.size(); ++k) {
            EXPECT_EQ(mxGetClassID(result.outputs[k].get()), mxDOUBLE_CLASS);
            EXPECT_EQ(static_cast<int64_t>(mxGetM(result.outputs[k].get())), shapes[k][0]);
            EXPECT_EQ(static_cast<int64_t>(mxGetN(result.outputs[k].get())), shapes[k][1]);
        }
        EXPECT_EQ(result.scratchHeld, 0u);
    }
}

// The error table of the help, in its order: each call breaks the check
// named and every later one.
TEST(CalvettaLogLik, ChecksInOrder)
{
    const Array params = makeRow({0.1, 0.2}), two = makeColumn({1, 5}), owned = logicalColumn({true, false});
    const Array cell = standin::makeArray(mxCELL_CLASS, 2, 1), sparse = standin::makeSparse(2, 1, 1);
    const Array one = standin::makeScalar(1), wide = logicalColumn({true, false, true});
    const Array noColumns = standin::makeDouble(2, 0, {});
    const struct {
        int outputs;
        std::vector<Array> inputs;
        Message error;
    } cases[] = {
        {1, {params, two}, tableMessage(Msg::logLikCall)},
        {1, {params, two, two, owned, owned}, tableMessage(Msg::logLikCall)},
        {4, {params, two, two}, tableMessage(Msg::logLikCall)},
        {1, {cell, two, cell, one}, tableMessage(Msg::paramsClass)},
        {1, {sparse, two, two}, tableMessage(Msg::paramsClass)},
        {1, {one, two, cell, one}, tableMessage(Msg::paramsCount)},
        {1, {params, cell, cell, one}, tableMessage(Msg::locationsClass)},
        {1, {params, noColumns, cell, one}, tableMessage(Msg::locationsColumns)},
        {1, {params, two, sparse, one}, tableMessage(Msg::colorsClass)},
        {1, {params, two, one, one}, tableMessage(Msg::colorsCount)},
        {1, {params, two, two, two}, tableMessage(Msg::ownedClass)},
        {1, {params, two, two, standin::makeSparse(2, 1, 1)}, tableMessage(Msg::ownedClass)},
        {1, {params, two, two, wide}, tableMessage(Msg::ownedCount)},
        {1, {params, two, two, logicalColumn({true})}, tableMessage(Msg::ownedCount)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expectError(standin::call(mexFunction, c.outputs, c.inputs), c.error), "") << c.error.text;
}

// Scratch in this order: each converted input, the codes, the cell index;
// a refusal at each ends the call with its text, and a success holds none.
TEST(CalvettaLogLik, ScratchMemory)
{
    const Array params = standin::makeConverted(mxSINGLE_CLASS, 1, 2, {0.5, 0.25});
    const Array locations = standin::makeConverted(mxINT32_CLASS, 6, 1, {1, 5, 9, 2, 6, 3});
    const Array colors = standin::makeConverted(mxUINT8_CLASS, 6, 1, {1, 1, 2, 2, 3, 1});
    const std::vector<Array> inputs{params, locations, colors};
    const auto fine = standin::call(mexFunction, 3, inputs);
    ASSERT_FALSE(fine.error);
    EXPECT_EQ(fine.scratchTaken, 5u);
    EXPECT_EQ(fine.scratchHeld, 0u);
    const Outputs converted = outputsOf(fine);
    const Outputs plain = logLik(0.5, 0.25, {{1, 5, 9, 2, 6, 3}, {1, 1, 2, 2, 3, 1}});
    EXPECT_TRUE(sameBits(converted.ll, plain.ll));
    const char *const texts[] = {"Cannot get memory for a converted input.", "Cannot get memory for a converted input.",
                                 "Cannot get memory for a converted input.", "Cannot get memory for the count patterns.",
                                 "Cannot get memory for the cell index."};
    for (int failing = 1; failing <= 5; ++failing) {
        standin::failMallocAt(failing);
        const auto result = standin::call(mexFunction, 3, inputs);
        standin::failMallocAt(0);
        EXPECT_EQ(expectError(result, tableMessage(Msg::noMemory, texts[failing - 1])), "") << failing;
    }
}

}  // namespace
