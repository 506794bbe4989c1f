// P through the stand-in host: against the plain rule bit for bit wherever
// nothing underflows, against a wide-range model where everything would,
// against the rule on the unbounded scale bit for bit everywhere,
// across classes of X and p and both ways of finding a row's items (X's
// items rising with position, or any X), at the edge of the normal range;
// the scratch it holds; when P is made.
#include "call_expectations.h"
#include "probability_model.h"
#include "standin.h"
#include "table_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>


namespace {

using standin::Array;
using standin::Message;

const double nan = std::numeric_limits<double>::quiet_NaN();
const Message badP = tableMessage(Msg::pClass);


// The rule as it reads: products in item order, the total in row order.
std::vector<double> plainRule(const mxArray *sArray, const std::vector<double> &p)
{
    const std::vector<double> s = standin::asDoubles(sArray);
    std::vector<double> out(mxGetM(sArray));
    modelProbabilities(s.data(), mxGetM(sArray), mxGetN(sArray), p.data(), p.size(), out.data());
    return out;
}

// The same on a scale that cannot underflow: a long double mantissa and an
// exponent of its own, renormalised after every factor.
std::vector<double> wideRule(const mxArray *sArray, const std::vector<double> &p)
{
    const size_t rows = mxGetM(sArray), cols = mxGetN(sArray);
    const std::vector<double> s = standin::asDoubles(sArray);
    std::vector<long double> mantissa(rows, 1);
    std::vector<long> exponent(rows, 0);
    long highest = std::numeric_limits<long>::min();
    for (size_t i = 0; i < rows; ++i) {
        for (size_t j = 1; j <= p.size(); ++j) {
            int e;
            mantissa[i] = std::frexp(mantissa[i] * (modelRowHolds(s.data(), rows, cols, i, j) ? p[j - 1] : 1 - p[j - 1]), &e);
            exponent[i] += e;
        }
        if (mantissa[i] != 0)
            highest = std::max(highest, exponent[i]);
    }
    long double total = 0;
    for (size_t i = 0; i < rows; ++i)
        total += std::ldexp(mantissa[i], static_cast<int>(std::max(exponent[i] - highest, -20000L)));
    std::vector<double> out(rows);
    for (size_t i = 0; i < rows; ++i)
        out[i] = static_cast<double>(
            std::ldexp(mantissa[i], static_cast<int>(std::max(exponent[i] - highest, -20000L))) / total);
    return out;
}

// The rule on the unbounded scale (probability_model.h), which P keeps
// bit for bit everywhere.
std::vector<double> unboundedRule(const mxArray *sArray, const std::vector<double> &p)
{
    const std::vector<double> s = standin::asDoubles(sArray);
    return modelWideProbabilities(modelWideRows(s.data(), mxGetM(sArray), mxGetN(sArray), p.data(), p.size()));
}

standin::CallResult orrimund(const Array &x, double k, const Array &p, int outputCount = 2)
{
    return standin::call(mexFunction, outputCount, {x, standin::makeScalar(k), p});
}

// P of a call that must succeed with S and P.
std::vector<double> probabilities(const Array &x, double k, const Array &p)
{
    const auto result = orrimund(x, k, p);
    if (result.error) {
        ADD_FAILURE() << result.error->text;
        return {};
    }
    const mxArray *column = result.outputs[1].get();
    EXPECT_EQ(mxGetClassID(column), mxDOUBLE_CLASS);
    EXPECT_EQ(mxGetN(column), 1u);
    EXPECT_EQ(mxGetM(column), mxGetM(result.outputs[0].get()));
    EXPECT_EQ(result.scratchHeld, 0u);
    return standin::values<double>(result.outputs[1]);
}

std::vector<double> plainRuleFor(const Array &x, double k, const std::vector<double> &p)
{
    const auto result = orrimund(x, k, standin::makeColumn(p), 1);
    return plainRule(result.outputs[0].get(), p);
}

void expectIdentical(const std::vector<double> &got, const std::vector<double> &want, const std::string &what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(sameBits(got[i], want[i])) << what << ": row " << i << " got " << got[i] << ", want " << want[i];
}

Array ones(size_t n, double value)
{
    return standin::makeColumn(std::vector<double>(n, value));
}

TEST(Probabilities, WorkedCases)
{
    const Array x = standin::makeRow({1, 2, 3});
    const struct {
        const char *what;
        Array x;
        double k;
        Array p;
        std::vector<double> want;
    } cases[] = {
        {"two of three", x, 2, standin::makeColumn({0.8, 0.5, 0.5}), {4 / 9.0, 4 / 9.0, 1 / 9.0}},
        {"certain and impossible items", x, 2, standin::makeColumn({1, 0.5, 0}), {1, 0, 0}},
        {"every product zero", x, 2, ones(3, 1), {nan, nan, nan}},
        {"p 0 x 0", x, 2, standin::makeDouble(0, 0, {}), {1 / 3.0, 1 / 3.0, 1 / 3.0}},
        {"p 0 x 3", x, 2, standin::makeDouble(0, 3, {}), {1 / 3.0, 1 / 3.0, 1 / 3.0}},
        {"p 1 x 0", x, 2, standin::makeDouble(1, 0, {}), {1 / 3.0, 1 / 3.0, 1 / 3.0}},
        {"K = 1", x, 1, standin::makeColumn({0.5, 0.5, 0.75}), {0.2, 0.2, 0.6}},
        {"K = N", x, 3, standin::makeColumn({0.3, 0.6, 0.9}), {1}},
        {"K = N, product zero", x, 3, standin::makeColumn({0.3, 0, 0.9}), {nan}},
        {"K > N", x, 4, standin::makeColumn({0.3, 0.6, 0.9}), {}},
        {"row p: d = 1", x, 2, standin::makeRow({0.8, 0.5, 0.5}), {0.8 / 1.8, 0.8 / 1.8, 0.2 / 1.8}},
        {"p matrix: first column", x, 2, standin::makeDouble(3, 2, {0.8, 0.5, 0.5, 0, 0, 0}),
         {4 / 9.0, 4 / 9.0, 1 / 9.0}},
        {"items above d", standin::makeRow({1, 2, 7}), 2, standin::makeColumn({0.8, 0.5}),
         {4 / 9.0, 4 / 9.0, 1 / 9.0}},
        {"not whole, zero, negative, NaN", standin::makeRow({1.5, -1, 0, nan, 2}), 4,
         standin::makeColumn({0.9, 0.25}), {3 / 7.0, 1 / 7.0, 1 / 7.0, 1 / 7.0, 1 / 7.0}},
        {"an item twice in a row", standin::makeRow({1, 1, 2}), 2, standin::makeColumn({0.8, 0.5}),
         {0.4 / 1.2, 0.4 / 1.2, 0.4 / 1.2}},
    };
    for (const auto &c : cases) {
        const auto got = probabilities(c.x, c.k, c.p);
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            if (std::isnan(c.want[i]))
                EXPECT_TRUE(std::isnan(got[i])) << c.what << ": row " << i;
            else
                EXPECT_NEAR(got[i], c.want[i], 1e-15) << c.what << ": row " << i;
        }
    }
}

// A row p of more than one element is d = 1 as documented, with a warning
// once p has passed its check; never with one output or one element.
TEST(Probabilities, RowPWarnsWhenPIsMade)
{
    const Message rowP = tableMessage(Msg::rowVectorP);
    const Array x = standin::makeRow({1, 2, 3});
    const struct {
        const char *what;
        Array p;
        int outputs;
        std::vector<Message> warnings;
    } cases[] = {
        {"row p, two outputs", standin::makeRow({0.8, 0.5, 0.5}), 2, {rowP}},
        {"row p, one output", standin::makeRow({0.8, 0.5, 0.5}), 1, {}},
        {"one element", standin::makeRow({0.8}), 2, {}},
        {"column p", standin::makeColumn({0.8, 0.5, 0.5}), 2, {}},
        {"1 x 0 p", standin::makeDouble(1, 0, {}), 2, {}},
        {"1 x 1 x 3 p", standin::makeArrayDims(mxDOUBLE_CLASS, {1, 1, 3}), 2, {rowP}},
    };
    for (const auto &c : cases) {
        const auto result = orrimund(x, 2, c.p, c.outputs);
        ASSERT_FALSE(result.error) << c.what;
        EXPECT_EQ(result.warnings, c.warnings) << c.what;
    }
    const auto shortRow = orrimund(x, 4, standin::makeRow({0.8, 0.5, 0.5}));
    EXPECT_EQ(shortRow.warnings, (std::vector<Message>{tableMessage(Msg::shortInput), rowP}));
}

TEST(Probabilities, KLargerThanNWarnsAndGivesAnEmptyColumn)
{
    const auto result = orrimund(standin::makeRow({1, 2, 3}), 4, ones(3, 0.5));
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.warnings, (std::vector<Message>{tableMessage(Msg::shortInput)}));
    EXPECT_EQ(mxGetM(result.outputs[1].get()), 0u);
    EXPECT_EQ(mxGetN(result.outputs[1].get()), 1u);
}

// Random X with duplicates, misses and fractions, random p with exact 0 and
// 1, both lane widths (fewer and more than sixteen rows) and ragged groups.
TEST(Probabilities, EqualsThePlainRuleBitForBit)
{
    std::mt19937 random(20240611);
    const double entries[] = {0.5, 2.25, -3, 0, nan, 1e300};
    for (int trial = 0; trial < 400; ++trial) {
        const int n = 1 + static_cast<int>(random() % 14);
        const int d = static_cast<int>(random() % 40);
        std::vector<double> x(n), p(d);
        for (double &v : x)
            v = random() % 8 == 0 ? entries[random() % 6] : 1 + static_cast<double>(random() % (d + 3));
        for (double &v : p)
            v = random() % 10 == 0 ? static_cast<double>(random() % 2) : std::ldexp(static_cast<double>(random()), -32);
        const double k = static_cast<double>(random() % (n + 1));
        const std::string what = "trial " + std::to_string(trial) + ", N " + std::to_string(n) + ", K " +
                                 std::to_string(static_cast<int>(k)) + ", d " + std::to_string(d);
        expectIdentical(probabilities(standin::makeRow(x), k, standin::makeColumn(p)),
                        plainRuleFor(standin::makeRow(x), k, p), what);
    }
}

template <typename T>
Array typedRow(mxClassID cls, const std::vector<T> &values)
{
    return standin::makeTyped<T>(cls, 1, static_cast<int64_t>(values.size()), values);
}

// Items 1..d rising with position among elements that name none, d from 0
// to past 256, p of every kind: exact 0 and 1, tiny, nearly 1, outside
// [0, 1], Inf, NaN, so that products underflow, overflow and turn NaN.
struct RisingCase {
    std::vector<double> x;
    std::vector<double> p;
    double k;
};

double randomChance(std::mt19937 &random)
{
    const double kinds[] = {0, 1, -0.5, 1.5, INFINITY, nan, 0x1p600};
    switch (random() % 12) {
    case 0: return kinds[random() % 7];
    case 1: return std::ldexp(1.0, -static_cast<int>(random() % 1074));
    case 2: return 1 - std::ldexp(1.0, -static_cast<int>(random() % 53));
    default: return std::ldexp(static_cast<double>(random() % 0xffffffffu + 1), -32);
    }
}

RisingCase risingCase(std::mt19937 &random)
{
    const double none[] = {0, 0.5, -1, nan, 1e300};
    RisingCase c;
    const int n = 1 + static_cast<int>(random() % 13);
    const int d = random() % 3 == 0 ? static_cast<int>(random() % 12) : static_cast<int>(random() % 700);
    std::vector<double> items;
    for (int j = 1; j <= d; ++j)
        items.push_back(j);
    std::shuffle(items.begin(), items.end(), random);
    items.resize(std::min<size_t>(items.size(), random() % (n + 1)));
    std::sort(items.begin(), items.end());
    c.x.assign(n, 0);
    size_t next = 0;
    for (int i = 0; i < n; ++i) {
        const bool named = next < items.size() && random() % (n - i) < items.size() - next;
        c.x[i] = named ? items[next++] : random() % 2 ? none[random() % 5] : d + 1 + random() % 3;
    }
    for (int j = 0; j < d; ++j)
        c.p.push_back(randomChance(random));
    c.k = static_cast<double>(random() % (n + 2));
    return c;
}

// Rising items (rows walked from X's positions, choosing the positions kept
// or those left out) and any other order (rows read from S) against the
// rule on the unbounded scale.
TEST(Probabilities, EqualsTheUnboundedScaleRuleBitForBit)
{
    std::mt19937 random(1103);
    for (int trial = 0; trial < 1500; ++trial) {
        RisingCase c = risingCase(random);
        if (trial % 3 == 2)
            std::shuffle(c.x.begin(), c.x.end(), random);
        const Array x = standin::makeRow(c.x), p = standin::makeColumn(c.p);
        const auto s = orrimund(x, c.k, p, 1);
        ASSERT_FALSE(s.error);
        expectIdentical(probabilities(x, c.k, p), unboundedRule(s.outputs[0].get(), c.p),
                         "trial " + std::to_string(trial) + ", N " + std::to_string(c.x.size()) + ", K " +
                            std::to_string(static_cast<int>(c.k)) + ", d " + std::to_string(c.p.size()));
    }
}

// Many rows: sets of sixteen rows that flip the same item near the end,
// sets that take rows as they come, and the rows in reverse where the walk
// chooses the positions left out; X of other classes read at their width.
TEST(Probabilities, ManyRowsEqualTheUnboundedScaleRule)
{
    std::mt19937 random(77);
    const struct { int n, k, d; mxClassID cls; } cases[] = {
        {22, 3, 22, mxDOUBLE_CLASS}, {22, 19, 22, mxINT16_CLASS}, {16, 8, 300, mxDOUBLE_CLASS},
        {12, 6, 700, mxUINT8_CLASS}, {40, 2, 40, mxSINGLE_CLASS}, {40, 38, 600, mxDOUBLE_CLASS},
        {300, 299, 300, mxDOUBLE_CLASS}, {300, 1, 260, mxINT32_CLASS}, {9, 9, 520, mxDOUBLE_CLASS},
    };
    for (const auto &c : cases) {
        for (int shape = 0; shape < 2; ++shape) {
            std::vector<double> x(c.n), p(c.d);
            for (int i = 0; i < c.n; ++i)
                x[i] = shape == 0 ? i + 1 : c.n - i;
            for (double &v : p)
                v = random() % 20 == 0 ? randomChance(random) : std::ldexp(static_cast<double>(random() % 0xffffffffu + 1), -32);
            const Array xa = standin::makeConverted(c.cls, 1, c.n, x), pa = standin::makeColumn(p);
            const auto s = orrimund(xa, c.k, pa, 1);
            expectIdentical(probabilities(xa, c.k, pa), unboundedRule(s.outputs[0].get(), p),
                             "N " + std::to_string(c.n) + ", K " + std::to_string(c.k) + ", d " + std::to_string(c.d) +
                                (shape == 0 ? ", rising" : ", falling"));
        }
    }
}

// At most four doubles per item of p, however many rows S has: for rising
// items and any other order, with fewer and more than sixteen rows.
TEST(Probabilities, ScratchIsAtMostFourDoublesPerItem)
{
    const int d = 20000;
    const Array p = standin::makeColumn(std::vector<double>(d, 0.25));
    const struct { const char *what; std::vector<double> x; double k; } cases[] = {
        {"rising, 21 rows", {1, 2, 3, 4, 5, 6, 7}, 2},
        {"rising, 3 rows", {1, 2, 3}, 2},
        {"rising, left out chosen", {1, 2, 3, 4, 5, 6, 7}, 5},
        {"rising, one row", {1, 2, 3, 4, 5, 6, 7}, 7},
        {"rising, X longer than p", std::vector<double>(d + 5, 0.5), 1},
        {"any order, 21 rows", {7, 6, 5, 4, 3, 2, 1}, 2},
        {"any order, 3 rows", {3, 1, 2}, 2},
    };
    for (const auto &c : cases) {
        const auto result = orrimund(standin::makeRow(c.x), c.k, p);
        ASSERT_FALSE(result.error) << c.what;
        EXPECT_GT(result.scratchPeak, 0u) << c.what;
        EXPECT_LE(result.scratchPeak, 4 * sizeof(double) * d) << c.what;
        EXPECT_EQ(result.scratchHeld, 0u) << c.what;
    }
}

// Each class compares its element values, read at its own width.
TEST(Probabilities, EveryClassOfXComparesItsValues)
{
    const std::vector<double> p = {0.9, 0.1, 0.7, 0.35, 0.5, 0.2, 0.6, 0.45, 0.8, 0.3, 0.05, 0.95, 0.4};
    const Array px = standin::makeColumn(p);
    const struct { const char *what; Array x; std::vector<double> same; } cases[] = {
        {"double", standin::makeRow({3, 1, 4, 12, 5, 9, 2, 6}), {3, 1, 4, 12, 5, 9, 2, 6}},
        {"single", typedRow<float>(mxSINGLE_CLASS, {3, 1.5f, 4, 12}), {3, 1.5, 4, 12}},
        {"int8", typedRow<int8_t>(mxINT8_CLASS, {3, -1, 4, 1, 5, 9, 2, 6}), {3, -1, 4, 1, 5, 9, 2, 6}},
        {"uint8", typedRow<uint8_t>(mxUINT8_CLASS, {3, 255, 4, 1, 5}), {3, 255, 4, 1, 5}},
        {"int16", typedRow<int16_t>(mxINT16_CLASS, {3, -300, 4, 13, 5}), {3, -300, 4, 13, 5}},
        {"uint16", typedRow<uint16_t>(mxUINT16_CLASS, {3, 65535, 4, 1, 5}), {3, 65535, 4, 1, 5}},
        {"int32", typedRow<int32_t>(mxINT32_CLASS, {3, INT32_MIN, 4, 1, 5}), {3, INT32_MIN, 4, 1, 5}},
        {"uint32", typedRow<uint32_t>(mxUINT32_CLASS, {3, 4294967295u, 4, 1}), {3, 4294967295.0, 4, 1}},
        {"int64", typedRow<int64_t>(mxINT64_CLASS, {3, INT64_MIN, 4, (int64_t{1} << 53) + 1, 5}),
         {3, -0x1p63, 4, 0x1p53, 5}},
        {"uint64", typedRow<uint64_t>(mxUINT64_CLASS, {3, UINT64_MAX, 4, 1}), {3, 0x1p64, 4, 1}},
        {"char", typedRow<uint16_t>(mxCHAR_CLASS, {3, 'a', 4, 1, 12}), {3, 97, 4, 1, 12}},
        {"logical", typedRow<uint8_t>(mxLOGICAL_CLASS, {1, 0, 1, 1}), {1, 0, 1, 1}},
    };
    for (const auto &c : cases)
        for (double k : {1.0, 2.0, 3.0, static_cast<double>(c.same.size())})
            expectIdentical(probabilities(c.x, k, px), probabilities(standin::makeRow(c.same), k, px),
                            std::string(c.what) + ", K " + std::to_string(static_cast<int>(k)));
}

// Octave's char is one byte: the codes are read at that width.
TEST(Probabilities, OneByteCharAsOctaveHasIt)
{
    standin::actAs(standin::Host::octave);
    const std::vector<double> codes = {3, 'a', 4, 1, 12, 255};
    const Array x = standin::makeConverted(mxCHAR_CLASS, 1, 6, codes);
    ASSERT_EQ(mxGetElementSize(x.get()), 1u);
    const Array p = standin::makeColumn({0.9, 0.1, 0.7, 0.35, 0.5, 0.2, 0.6, 0.45, 0.8, 0.3, 0.05, 0.95});
    for (double k : {1.0, 2.0, 3.0, 6.0})
        expectIdentical(probabilities(x, k, p), probabilities(standin::makeRow(codes), k, p),
                        "K " + std::to_string(static_cast<int>(k)));
    standin::actAs(standin::Host::matlab);
}

TEST(Probabilities, ClassesOfPAreConvertedToDouble)
{
    const Array x = standin::makeRow({1, 2, 3, 4, 5});
    const struct { const char *what; Array p; std::vector<double> same; } cases[] = {
        {"single", standin::makeTyped<float>(mxSINGLE_CLASS, 3, 1, {0.1f, 0.7f, 0.25f}), {0.1f, 0.7f, 0.25f}},
        {"logical", standin::makeTyped<uint8_t>(mxLOGICAL_CLASS, 4, 1, {1, 0, 0, 1}), {1, 0, 0, 1}},
        {"int8", standin::makeTyped<int8_t>(mxINT8_CLASS, 3, 1, {0, 1, -1}), {0, 1, -1}},
        {"uint64", standin::makeTyped<uint64_t>(mxUINT64_CLASS, 2, 1, {1, 0}), {1, 0}},
        {"int32 matrix", standin::makeTyped<int32_t>(mxINT32_CLASS, 2, 2, {1, 0, 0, 0}), {1, 0}},
    };
    for (const auto &c : cases)
        for (double k : {2.0, 3.0})
            expectIdentical(probabilities(x, k, c.p), probabilities(x, k, standin::makeColumn(c.same)), c.what);
}

TEST(Probabilities, ComplexInputsCountWithTheirRealPart)
{
    const Array x = standin::makeArray(mxDOUBLE_CLASS, 1, 4, true);
    const Array p = standin::makeArray(mxDOUBLE_CLASS, 4, 1, true);
    const double real[] = {2, 4, 1, 3}, chances[] = {0.2, 0.9, 0.4, 0.7};
    for (int i = 0; i < 4; ++i) {
        mxGetPr(x.get())[i] = real[i];
        standin::imagData(x)[i] = i + 1;  // would name other items if read
        mxGetPr(p.get())[i] = chances[i];
        standin::imagData(p)[i] = 0.5;
    }
    for (double k : {1.0, 2.0, 4.0})
        expectIdentical(probabilities(x, k, p),
                        probabilities(standin::makeRow({2, 4, 1, 3}), k, standin::makeColumn({0.2, 0.9, 0.4, 0.7})),
                        "K " + std::to_string(static_cast<int>(k)));
}

std::vector<double> withHalves(std::vector<double> p, size_t halves)
{
    p.insert(p.end(), halves, 0.5);
    return p;
}

// Within 1e-12 relative where P is a normal double; below that, where only
// the fixed spacing of subnormals is left, within two of those steps.
void expectClose(const std::vector<double> &got, const std::vector<double> &want, const std::string &what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(want[i])) {
            EXPECT_TRUE(std::isnan(got[i])) << what << ": row " << i;
            continue;
        }
        const double bound = std::fabs(want[i]) < DBL_MIN ? 0x1p-1073 : 1e-12 * std::fabs(want[i]);
        EXPECT_LE(std::fabs(got[i] - want[i]), bound) << what << ": row " << i << " got " << got[i]
                                                      << ", want " << want[i];
    }
}

// Every product below the smallest double: the plain rule would give NaN.
TEST(Probabilities, ProductsThatWouldUnderflowKeepTheirRatios)
{
    const Array x = standin::makeRow({1, 2, 3});
    expectClose(probabilities(x, 2, standin::makeColumn(withHalves({0.9, 0.5, 0.2}, 1200))),
                {0.36 / 0.46, 0.09 / 0.46, 0.01 / 0.46}, "three then 1200 halves");
    const auto exactZero = probabilities(x, 2, standin::makeColumn(withHalves({0.9, 1, 0.2}, 1200)));
    expectClose(exactZero, {0.72 / 0.74, 0, 0.02 / 0.74}, "item 2 certain");
    EXPECT_EQ(std::signbit(exactZero[1]), false);
    for (double v : probabilities(x, 2, standin::makeColumn(withHalves({1, 1, 1}, 1200))))
        EXPECT_TRUE(std::isnan(v)) << "every row exactly zero";
    // Two tiny chances: 1e-600 against 1e-590 twice.
    expectClose(probabilities(x, 2, standin::makeColumn({1e-300, 1e-300, 1e-290})),
                {1e-10 / (2 + 1e-10), 1 / (2 + 1e-10), 1 / (2 + 1e-10)}, "three tiny chances");
}

// The edge of the normal range. Of d = 1022 items of 0.5 but p(1) = 0.5 -
// 2^-54, the rows holding item 1 come to 2^-1022 - 2^-1075: the plain rule's
// last step rounds that up to DBL_MIN and gives every row 0.1. Their shares
// are (2^53 - 1) / (10 2^53 - 6) and 2^53 / (10 2^53 - 6), which round to
// 0x1.9999999999999p-4 and 0.1. One item fewer, or p(1) = 0.5, and no product
// leaves the normal range: P is the plain rule.
TEST(Probabilities, AtTheEdgeOfTheNormalRange)
{
    const Array x = standin::makeTyped<uint16_t>(mxUINT16_CLASS, 1, 5, {1, 2, 3, 4, 5});
    const std::vector<double> below = withHalves({0.5 - 0x1p-54}, 1021);
    ASSERT_EQ(plainRuleFor(x, 3, below), std::vector<double>(10, 0.1));
    std::vector<double> shares(6, 0x1.9999999999999p-4);
    shares.resize(10, 0.1);
    expectIdentical(probabilities(x, 3, standin::makeColumn(below)), shares, "d 1022, p(1) 0.5 - 2^-54");
    const struct { const char *what; std::vector<double> p; } normal[] = {
        {"d 1021, p(1) 0.5 - 2^-54", withHalves({0.5 - 0x1p-54}, 1020)},
        {"d 1022, every product DBL_MIN", withHalves({0.5}, 1021)},
    };
    for (const auto &c : normal)
        expectIdentical(probabilities(x, 3, standin::makeColumn(c.p)), plainRuleFor(x, 3, c.p), c.what);
}

TEST(Probabilities, WideRangeCasesAgainstTheWideModel)
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 60; ++trial) {
        const int n = 2 + static_cast<int>(random() % 11);
        const int d = 900 + static_cast<int>(random() % 3200);
        std::vector<double> x(n), p(d);
        for (double &v : x)
            v = 1 + static_cast<double>(random() % d);
        for (double &v : p)
            v = random() % 50 == 0 ? std::ldexp(1.0, -static_cast<int>(random() % 1074))
                                   : std::ldexp(static_cast<double>(random() % 0xffffffffu + 1), -32);
        const double k = 1 + static_cast<double>(random() % n);
        const Array xa = standin::makeRow(x);
        const auto s = orrimund(xa, k, standin::makeColumn(p), 1);
        expectClose(probabilities(xa, k, standin::makeColumn(p)), wideRule(s.outputs[0].get(), p),
                    "trial " + std::to_string(trial) + ", d " + std::to_string(d));
    }
}

// Beyond the double range upwards (p outside [0, 1]): the ratio, not Inf/Inf.
TEST(Probabilities, ProductsThatWouldOverflowKeepTheirRatios)
{
    const double big = 0x1p600;
    expectIdentical(probabilities(standin::makeRow({1, 2, 3}), 2, standin::makeColumn({big, big, 0.5})),
                    {-1, 1, 1}, "2^1199 against -2^1199 twice");
}

TEST(Probabilities, MadeOnlyWhenAskedFor)
{
    const Array x = standin::makeRow({1, 2, 3, 4});
    const Array cell = standin::makeArray(mxCELL_CLASS, 1, 1);
    for (int outputs : {0, 1}) {
        const auto result = orrimund(x, 2, cell, outputs);
        ASSERT_FALSE(result.error) << outputs << " outputs";
        EXPECT_EQ(result.outputs.size(), 1u);
        EXPECT_EQ(result.outputs[0] != nullptr, true);
        EXPECT_EQ(result.scratchTaken, 0u);
    }
    const auto both = orrimund(x, 2, ones(4, 0.5));
    EXPECT_EQ(both.scratchTaken, 1u);
    EXPECT_EQ(both.scratchHeld, 0u);
}

TEST(Probabilities, PThatCannotBeReadAsNumbersIsRefused)
{
    const Array x = standin::makeRow({1, 2, 3});
    const Array refused[] = {
        standin::makeArray(mxCHAR_CLASS, 3, 1), standin::makeArray(mxCELL_CLASS, 3, 1),
        standin::makeArray(mxSTRUCT_CLASS, 1, 1), standin::makeSparse(3, 1, 1),
        standin::makeArray(mxFUNCTION_CLASS, 1, 1),
    };
    for (const Array &p : refused) {
        const auto result = orrimund(x, 2, p);
        ASSERT_TRUE(result.error) << "class " << mxGetClassID(p.get());
        EXPECT_EQ(*result.error, badP);
        EXPECT_TRUE(result.outputs.empty());
    }
}

TEST(Probabilities, RefusedScratchEndsTheCall)
{
    standin::failMallocAt(1);
    const auto result = orrimund(standin::makeRow({1, 2, 3}), 2, ones(3, 0.5));
    standin::failMallocAt(0);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(*result.error, (tableMessage(Msg::noMemory, "Cannot get memory for the probabilities.")));
}

}  // namespace
