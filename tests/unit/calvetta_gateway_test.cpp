// Calvetta through the stand-in host: the defined cases, the call check, the
// checks on inputs it could not read, input classes, outputs and scratch.
#include "call_expectations.h"
#include "calvetta_exact_model.h"
#include "standin.h"
#include "table_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>


namespace {

using standin::Array;
using standin::makeColumn;
using standin::makeDouble;
using standin::makeRow;
using standin::Message;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double ln2 = std::log(2.0), ln3 = std::log(3.0);
const char *const callText = "Invalid calling method ... must have 3 right hand arguments "
                             "(params, locations, colors) and no more than 2 left hand arguments";

standin::CallResult calvetta(const Array &params, const Array &locations, const Array &colors,
                             int outputCount = 2)
{
    return standin::call(mexFunction, outputCount, {params, locations, colors});
}

void expectNearOrNaN(double actual, double expected, const char *what)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what;
    else
        EXPECT_NEAR(actual, expected, 1e-15 * std::fmax(1.0, std::fabs(expected))) << what;
}

TEST(Calvetta, DefinedCases)
{
    const struct {
        const char *what;
        double betaV, betaH;
        Array locations, colors;
        std::vector<double> p;
        double l;
    } cases[] = {
        {"no items, 0 x 1", ln2, ln3, makeDouble(0, 1, {}), makeDouble(0, 0, {}), {}, 1.0},
        {"no items, 0 x 0", ln2, ln3, makeDouble(0, 0, {}), makeColumn({1}), {}, 1.0},
        {"one item", 5.0, -3.0, makeColumn({6}), makeColumn({2}), {1 / 7.}, 1 / 7.},
        {"row of locations: n = 1", ln2, 0, makeRow({1, 5, 9}), makeRow({1, 1, 1}), {1 / 7.}, 1 / 7.},
        {"2 x 2 locations: first column", ln2, 0, makeDouble(2, 2, {1, 5, 9, 13}), makeRow({1, 1, 1, 1}),
         {1 / 4., 1 / 4.}, 1 / 16.},
        {"zero weights", 0, 0, makeColumn({1, 2, 5, 6}), makeColumn({1, 1, 2, 1}),
         {1 / 7., 1 / 7., 1 / 7., 1 / 7.}, std::pow(7.0, -4)},
        {"vertical: cells 1 and 5", ln2, 0, makeColumn({1, 5}), makeColumn({1, 1}), {1 / 4., 1 / 4.}, 1 / 16.},
        {"horizontal: cells 3 and 4", 0, ln3, makeColumn({3, 4}), makeColumn({2, 2}), {1 / 3., 1 / 3.}, 1 / 9.},
        {"cells 4 and 5: rows 1 and 2", ln2, ln3, makeColumn({4, 5}), makeColumn({1, 1}),
         {1 / 7., 1 / 7.}, 1 / 49.},
        {"raw row test: 3.4, 4.4, 5.4", 0, ln3, makeColumn({3.4, 4.4, 5.4}), makeColumn({2, 2, 2}),
         {1 / 7., 1 / 3., 1 / 3.}, 1 / 63.},
        {"colors 2.4 and 2.5 round to 2 and 3", ln2, 0, makeColumn({1, 5}), makeColumn({2.4, 2.5}),
         {1 / 8., 1 / 8.}, 1 / 64.},
        {"same cell, same color", ln2, ln3, makeColumn({6, 6}), makeColumn({4, 4}), {1 / 7., 1 / 7.}, 1 / 49.},
        {"both items on cell 5 count", ln2, 0, makeColumn({1, 5, 5}), makeColumn({1, 1, 1}),
         {2 / 5., 1 / 4., 1 / 4.}, 1 / 40.},
        {"five items", ln2, ln3, makeColumn({6, 2, 10, 5, 7}), makeColumn({3, 3, 3, 3, 3}),
         {6 / 7., 1 / 4., 1 / 4., 1 / 3., 1 / 3.}, 1 / 168.},
        {"-1 is cell 0, above cell 4", ln2, 0, makeColumn({-1, 4}), makeColumn({1, 1}), {1 / 4., 1 / 4.}, 1 / 16.},
        // Cell arithmetic in 32 bits would wrap cell + 4 and cell + 1 onto
        // INT32_MIN, the cell of NaN and of values beyond the range.
        {"2^31 - 4 is not above NaN", ln2, 0, makeColumn({2147483644.0, nan}), makeColumn({1, 1}),
         {1 / 7., 1 / 7.}, 1 / 49.},
        {"2^31 - 1 is not left of 2^31 - 0.5 (same raw row)", 0, ln3,
         makeColumn({2147483647.0, 2147483647.5}), makeColumn({1, 1}), {1 / 7., 1 / 7.}, 1 / 49.},
        {"own color outside 1..7: NaN, never counted", ln2, 0, makeColumn({1, 5, 9, 13}),
         makeColumn({0, 1, 8, nan}), {nan, 1 / 7., nan, nan}, nan},
        {"color 0.5 is 1, color 0.4 is 0", ln2, 0, makeColumn({1, 5}), makeColumn({0.5, 0.4}),
         {1 / 7., nan}, nan},
    };
    for (const auto &c : cases) {
        const auto result = calvetta(makeRow({c.betaV, c.betaH}), c.locations, c.colors);
        ASSERT_FALSE(result.error) << c.what << ": " << result.error->text;
        const std::vector<double> p = standin::values<double>(result.outputs[1]);
        EXPECT_EQ(mxGetM(result.outputs[1].get()), c.p.size()) << c.what;
        EXPECT_EQ(mxGetN(result.outputs[1].get()), 1u) << c.what;
        for (size_t i = 0; i < c.p.size() && i < p.size(); ++i)
            expectNearOrNaN(p[i], c.p[i], c.what);
        expectNearOrNaN(standin::values<double>(result.outputs[0])[0], c.l, c.what);
        EXPECT_EQ(result.scratchHeld, 0u) << c.what;
    }
}

// exp(1000) is infinite: the plain rule would give P = Inf / Inf = NaN to
// the certain color. Three weights of exp(709) are finite but their total
// is not: every P would be 0.
TEST(Calvetta, OverflowingWeightsKeepTheirShare)
{
    auto certain = calvetta(makeRow({1000, 0}), makeColumn({1, 5}), makeColumn({1, 1}));
    EXPECT_EQ(standin::values<double>(certain.outputs[1]), (std::vector<double>{1, 1}));
    EXPECT_EQ(standin::values<double>(certain.outputs[0])[0], 1.0);

    auto shared = calvetta(makeRow({709, 709}), makeColumn({5, 1, 9, 6}), makeColumn({1, 1, 2, 3}));
    EXPECT_EQ(standin::values<double>(shared.outputs[1])[0], 1 / 3.);
}

// Seven items of seven colors above one item: with betaV = -1000 every
// weight of that item underflows to 0, and the plain rule gives 0 / 0.
TEST(Calvetta, UnderflowingWeightsKeepTheirShare)
{
    auto below = calvetta(makeRow({-1000, 0}), makeColumn({1, 1, 1, 1, 1, 1, 1, 5}),
                          makeColumn({1, 2, 3, 4, 5, 6, 7, 4}));
    EXPECT_EQ(standin::values<double>(below.outputs[1])[7], 1 / 7.);
    auto fewer = calvetta(makeRow({-1000, 0}), makeColumn({1, 1, 1, 5}), makeColumn({1, 2, 3, 4}));
    EXPECT_EQ(standin::values<double>(fewer.outputs[1])[3], 1 / 4.);  // no underflowed total: unchanged
}

// Above the item on cell 5 lie two items of its colour and one of each
// other: at betaV = -500 its own weight exp(-1000) underflows, though the
// total, 6 exp(-500), does not. P = 1.1874e-218, ln P = -501.7918; the
// items above keep the bits of W / Z.
TEST(Calvetta, AnUnderflowedOwnWeightKeepsItsShare)
{
    const std::vector<double> loc{1, 1, 1, 1, 1, 1, 1, 1, 5}, col{1, 2, 3, 4, 5, 6, 7, 1, 1};
    const auto result = calvetta(makeRow({-500, 0}), makeColumn(loc), makeColumn(col));
    const std::vector<double> p = standin::values<double>(result.outputs[1]);
    const long double exact = calvetta_exact_model::logProbability(-500, 0, 9, loc.data(), col.data(), 8);
    EXPECT_NEAR(static_cast<double>(exact), -501.79175946922805, 1e-12);
    EXPECT_NEAR(std::log(p[8]), static_cast<double>(exact), 1e-13);
    for (int64_t s = 0; s < 8; ++s)
        EXPECT_TRUE(sameBits(p[s], calvetta_model::plainProbability(-500, 0, 9, loc.data(), col.data(), s))) << s;
    EXPECT_EQ(standin::values<double>(result.outputs[0])[0], 0.0);  // L = exp(sum of ln P) underflows
}

TEST(Calvetta, CallCheck)
{
    const Array a = makeColumn({1, 2});
    const struct {
        int outputs;
        std::vector<Array> inputs;
    } calls[] = {{1, {}}, {1, {a, a}}, {2, {a, a, a, a}}, {3, {a, a, a}}, {3, {a}}};
    for (const auto &c : calls)
        EXPECT_EQ(expectError(standin::call(mexFunction, c.outputs, c.inputs), {"", callText}), "");
    EXPECT_FALSE(standin::call(mexFunction, 0, {makeRow({0, 0}), a, a}).error);
}

TEST(Calvetta, InputsItCannotRead)
{
    const Array params = makeRow({ln2, ln3}), locations = makeColumn({1, 5}), colors = makeColumn({1, 1});
    const Array cell = standin::makeArray(mxCELL_CLASS, 2, 1);
    const Array chars = standin::makeArray(mxCHAR_CLASS, 2, 1);
    const Array sparse = standin::makeSparse(2, 1, 1);
    const struct {
        std::vector<Array> inputs;
        Msg message;
    } cases[] = {
        {{cell, locations, colors}, Msg::paramsClass},
        {{chars, locations, colors}, Msg::paramsClass},
        {{standin::makeSparse(1, 2, 2), locations, colors}, Msg::paramsClass},
        {{makeRow({ln2}), locations, colors}, Msg::paramsCount},
        {{makeDouble(0, 0, {}), locations, colors}, Msg::paramsCount},
        {{params, cell, colors}, Msg::locationsClass},
        {{params, chars, colors}, Msg::locationsClass},
        {{params, sparse, colors}, Msg::locationsClass},
        {{params, makeDouble(2, 0, {}), colors}, Msg::locationsColumns},
        {{params, locations, cell}, Msg::colorsClass},
        {{params, locations, sparse}, Msg::colorsClass},
        {{params, locations, makeColumn({1})}, Msg::colorsCount},
        {{params, makeDouble(3, 2, {1, 5, 9, 1, 1, 1}), makeRow({1, 1})},
         Msg::colorsCount},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expectError(standin::call(mexFunction, 2, c.inputs), tableMessage(c.message)), "");
}

TEST(Calvetta, NoItemsReadsNothing)
{
    const Array cell = standin::makeArray(mxCELL_CLASS, 1, 1);
    for (const Array &locations : {makeDouble(0, 1, {}), makeDouble(0, 3, {}), standin::makeArray(mxCHAR_CLASS, 0, 2)}) {
        const auto result = calvetta(cell, locations, standin::makeSparse(0, 0, 0));
        ASSERT_FALSE(result.error) << result.error->text;
        EXPECT_EQ(standin::values<double>(result.outputs[0]), std::vector<double>{1.0});
        EXPECT_EQ(mxGetM(result.outputs[1].get()), 0u);
        EXPECT_EQ(mxGetN(result.outputs[1].get()), 1u);
    }
}

// Every numeric and logical class reads as the doubles of its values; a
// complex array as its real part.
TEST(Calvetta, InputClasses)
{
    const std::vector<double> params{0.25, -0.5}, locations{1, 5, 2, 6, 9, 5}, colors{1, 1, 3, 1, 7, 1};
    const auto expected = calvetta(makeRow(params), makeColumn(locations), makeColumn(colors));
    auto typed = [](mxClassID cls, const std::vector<double> &v) {
        return standin::makeConverted(cls, static_cast<int64_t>(v.size()), 1, v);
    };
    // Negative locations in the signed classes: read as unsigned, -1 would be
    // a far cell rather than cell 0 above cell 4.
    const std::vector<double> signedLocations{-1, 4, -5, -1, 3, -4}, signedColors{1, 1, 1, 2, 2, 1};
    const struct { std::vector<double> locations, colors; std::vector<mxClassID> classes; } grids[] = {
        {locations, colors, {mxINT8_CLASS, mxUINT8_CLASS, mxINT16_CLASS, mxUINT16_CLASS, mxINT32_CLASS,
                             mxUINT32_CLASS, mxINT64_CLASS, mxUINT64_CLASS, mxSINGLE_CLASS}},
        {signedLocations, signedColors, {mxINT8_CLASS, mxINT16_CLASS, mxINT32_CLASS, mxINT64_CLASS, mxSINGLE_CLASS}},
    };
    for (const auto &grid : grids) {
        const auto want = calvetta(makeRow(params), makeColumn(grid.locations), makeColumn(grid.colors));
        for (mxClassID cls : grid.classes) {
            const auto result = calvetta(makeRow(params), typed(cls, grid.locations), typed(cls, grid.colors));
            ASSERT_FALSE(result.error) << cls;
            EXPECT_EQ(standin::values<double>(result.outputs[1]), standin::values<double>(want.outputs[1]))
                << "class " << cls << ", location " << grid.locations[0];
            EXPECT_EQ(result.scratchHeld, 0u) << cls;
        }
    }
    const std::vector<double> bits{1, 0, 1, 1}, ones{1, 1, 1, 1};
    const auto logical = calvetta(makeRow(params), typed(mxLOGICAL_CLASS, bits), typed(mxLOGICAL_CLASS, ones));
    const auto asDoubles = calvetta(makeRow(params), makeColumn(bits), makeColumn(ones));
    EXPECT_EQ(standin::values<double>(logical.outputs[1]), standin::values<double>(asDoubles.outputs[1]));
    const auto singleParams = calvetta(typed(mxSINGLE_CLASS, params), makeColumn(locations), makeColumn(colors));
    EXPECT_EQ(standin::values<double>(singleParams.outputs[1]), standin::values<double>(expected.outputs[1]));

    Array complexLocations = standin::makeArray(mxDOUBLE_CLASS, 6, 1, true);
    std::copy(locations.begin(), locations.end(), mxGetPr(complexLocations.get()));
    std::fill_n(standin::imagData(complexLocations), 6, 3.0);
    const auto complexResult = calvetta(makeRow(params), complexLocations, makeColumn(colors));
    EXPECT_EQ(standin::values<double>(complexResult.outputs[1]), standin::values<double>(expected.outputs[1]));
}

TEST(Calvetta, OutputsAsked)
{
    const Array params = makeRow({ln2, 0}), locations = makeColumn({1, 5}), colors = makeColumn({1, 1});
    for (int outputCount : {0, 1}) {
        const auto result = calvetta(params, locations, colors, outputCount);
        ASSERT_EQ(result.outputs.size(), 1u);
        EXPECT_NEAR(standin::values<double>(result.outputs[0])[0], 1 / 16., 1e-16);
    }
}

Array column(int64_t n, double (*value)(int64_t))
{
    std::vector<double> v(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = value(i);
    return makeColumn(v);
}

// A handful of items needs no scratch; the index and each converted input
// take one block; all go back on success, and a refusal ends the call.
TEST(Calvetta, ScratchMemory)
{
    const Array params = makeRow({ln2, ln3});
    const Array few = column(4, [](int64_t i) { return double(i); });
    const Array many = column(1000, [](int64_t i) { return double(i % 700); });
    const Array manyColors = column(1000, [](int64_t i) { return double(i % 9); });
    EXPECT_EQ(calvetta(params, few, few).scratchTaken, 0u);
    const auto indexed = calvetta(params, many, manyColors);
    EXPECT_EQ(indexed.scratchTaken, 1u);
    EXPECT_EQ(indexed.scratchHeld, 0u);

    Array ints = standin::makeArray(mxINT32_CLASS, 1000, 1);
    for (int i = 0; i < 1000; ++i)
        static_cast<int32_t *>(mxGetData(ints.get()))[i] = i % 700;
    const auto converted = calvetta(params, ints, ints);
    EXPECT_EQ(converted.scratchTaken, 3u);
    EXPECT_EQ(converted.scratchHeld, 0u);
    const char *const texts[] = {"Cannot get memory for a converted input.", "Cannot get memory for a converted input.",
                                 "Cannot get memory for the cell index."};
    for (int failing = 1; failing <= 3; ++failing) {
        standin::failMallocAt(failing);
        const auto result = calvetta(params, ints, ints);
        standin::failMallocAt(0);
        ASSERT_TRUE(result.error) << failing;
        EXPECT_EQ(*result.error, tableMessage(Msg::noMemory, texts[failing - 1]));
        EXPECT_EQ(result.scratchHeld, static_cast<size_t>(failing - 1));
    }
}

// n items, the i-th on cell floor(i * cellsAnItem).
Array spaced(int64_t n, double cellsAnItem)
{
    std::vector<double> v(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = std::floor(cellsAnItem * static_cast<double>(i));
    return makeColumn(v);
}

// At most 24 bytes of scratch an item either way: a table by cell for items
// over fewer than 4 n cells, the sort (two 12-byte entries an item) for
// sparser ones, or where NaN sits next to cells near -2^31. The sparsest
// grids the table takes have the largest ring for their items: 1051 and
// 8405 items just past a power of two of cells. Either way a refused block
// ends the call.
TEST(Calvetta, ScratchPerItem)
{
    const Array params = makeRow({ln2, ln3});
    const struct {
        const char *what;
        Array locations;
        bool sorted;
    } cases[] = {
        {"one item a cell", column(100000, [](int64_t i) { return double(i); }), false},
        {"two items a cell", column(100000, [](int64_t i) { return double(i / 2); }), false},
        {"1051 items, one in 3.9 cells", spaced(1051, 3.9), false},
        {"8405 items, one in 3.9 cells", spaced(8405, 3.9), false},
        {"one item in 5 cells", spaced(100000, 5), true},
        {"NaN beside -2^31 + 2",
         column(100000, [](int64_t i) { return i == 7 ? std::nan("") : -2147483646.0 + double(i); }), true},
    };
    for (const auto &c : cases) {
        const int64_t n = static_cast<int64_t>(mxGetM(c.locations.get()));
        const Array colors = column(n, [](int64_t i) { return double(i % 7 + 1); });
        const size_t sortBytes = 24 * static_cast<size_t>(n);
        const auto result = calvetta(params, c.locations, colors);
        ASSERT_FALSE(result.error) << c.what;
        EXPECT_EQ(result.scratchTaken, 1u) << c.what;
        EXPECT_LE(result.scratchPeak, sortBytes) << c.what;
        EXPECT_EQ(result.scratchBytes == sortBytes, c.sorted) << c.what << ": " << result.scratchBytes;
        standin::failMallocAt(1);
        const auto refused = calvetta(params, c.locations, colors);
        standin::failMallocAt(0);
        ASSERT_TRUE(refused.error) << c.what;
        EXPECT_EQ(*refused.error, (tableMessage(Msg::noMemory, "Cannot get memory for the cell index.")));
    }
}

}  // namespace

namespace {

// The help's bound on scratch: 24 bytes an item, and 8 more for each of
// locations and colors that is not double, whose converted copy is held
// for the whole call. Measured on the sort, the largest user of scratch.
TEST(Calvetta, PeakScratchWithConvertedInputs)
{
    const int64_t n = 100000;
    const size_t bound = 24 * static_cast<size_t>(n);
    const std::vector<double> spread = [&] {
        std::vector<double> v(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i)
            v[static_cast<size_t>(i)] = double(5 * ((i * 7919) % n));
        return v;
    }();
    const std::vector<double> colors = [&] {
        std::vector<double> v(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i)
            v[static_cast<size_t>(i)] = double(i % 7 + 1);
        return v;
    }();
    const Array params = makeRow({ln2, ln3});
    for (const mxClassID locationClass : {mxDOUBLE_CLASS, mxSINGLE_CLASS, mxINT32_CLASS}) {
        for (const mxClassID colorClass : {mxDOUBLE_CLASS, mxSINGLE_CLASS, mxUINT8_CLASS}) {
            const Array locations = standin::makeConverted(locationClass, n, 1, spread);
            const Array colorArray = standin::makeConverted(colorClass, n, 1, colors);
            const auto result = calvetta(params, locations, colorArray);
            ASSERT_FALSE(result.error) << locationClass << " " << colorClass;
            const size_t copies = (locationClass != mxDOUBLE_CLASS) + (colorClass != mxDOUBLE_CLASS);
            EXPECT_EQ(result.scratchPeak, bound + copies * 8 * static_cast<size_t>(n))
                << locationClass << " " << colorClass;
            EXPECT_EQ(result.scratchHeld, 0u);
        }
    }
}

}  // namespace

namespace {

// A row of locations is one item, as documented, and warns; a column, one
// location, or a call refused on its inputs does not.
TEST(Calvetta, RowOfLocationsWarns)
{
    const Message rowLocations = tableMessage(Msg::rowVectorLocations);
    const Array params = makeRow({1, 1});
    const auto row = calvetta(params, makeRow({1, 2, 5, 6}), makeRow({1, 1, 1, 1}));
    ASSERT_FALSE(row.error);
    EXPECT_EQ(row.warnings, std::vector<Message>{rowLocations});
    EXPECT_NEAR(standin::values<double>(row.outputs[0])[0], 1 / 7.0, 1e-16);
    EXPECT_TRUE(calvetta(params, makeColumn({1, 2, 5, 6}), makeRow({1, 1, 1, 1})).warnings.empty());
    EXPECT_TRUE(calvetta(params, makeRow({5}), makeRow({1})).warnings.empty());
    const auto refused = calvetta(makeRow({1}), makeRow({1, 2}), makeRow({1, 1}));
    ASSERT_TRUE(refused.error);
    EXPECT_TRUE(refused.warnings.empty());
}

}  // namespace
