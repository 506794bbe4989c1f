// OrrimundSample through the stand-in host: the checks in their order and
// the help's table of them, the sizes at the ends, the same draws for any
// thread count and seed-keyed prefixes, scratch and interrupts.
#include "call_expectations.h"
#include "sample_errors.h"
#include "standin.h"
#include "table_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using standin::Array;
using standin::makeColumn;
using standin::makeScalar;

const std::vector<DesignError> errors = sampleErrors();

standin::CallResult drawn(const std::vector<double> &p, double k, double m, double seed)
{
    return standin::call(mexFunction, 1, {makeColumn(p), makeScalar(k), makeScalar(m), makeScalar(seed)});
}

TEST(OrrimundSample, ChecksInTheOrderTheHelpLists)
{
    EXPECT_EQ(firstUnmetDesignError(errors), "");
    EXPECT_EQ(firstUnlistedDesignError(TESSALY_HELP_DIR "/OrrimundSample.m", errors), "");
}

TEST(OrrimundSample, SizesAtTheEnds)
{
    const struct {
        std::vector<double> p;
        double k, m;
        std::vector<int64_t> size;
        std::vector<double> r;  // column-major
    } cases[] = {
        {{}, 0, 2, {2, 0}, {}},
        {{0.5, 0.25}, 0, 3, {3, 0}, {}},
        {{0.5, 0.25}, 1, 0, {0, 1}, {}},
        {{0.5, 0.25, 0.9}, 3, 2, {2, 3}, {1, 1, 2, 2, 3, 3}},          // K = d
        {{0, 1, 0.5, 1}, 2, 2, {2, 2}, {2, 2, 4, 4}},                  // only the certain
        {{1, 0, 0.5, 0.5, 1}, 4, 1, {1, 4}, {1, 3, 4, 5}},             // the certain and every free item
        {{1e-300, 1 - 1e-16, 0}, 2, 2, {2, 2}, {1, 1, 2, 2}},          // extreme odds, all taken
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        const auto result = drawn(cases[c].p, cases[c].k, cases[c].m, 5);
        ASSERT_FALSE(result.error) << "case " << c << ": " << result.error->text;
        EXPECT_EQ(standin::dimensions(result.outputs[0].get()), cases[c].size) << "case " << c;
        EXPECT_EQ(standin::values<double>(result.outputs[0]), cases[c].r) << "case " << c;
        EXPECT_EQ(result.scratchHeld, 0u);
    }
}

// Rows 0..rows-1 of an m x k column-major R.
std::vector<double> firstRows(const std::vector<double> &r, int64_t m, int64_t k, int64_t rows)
{
    std::vector<double> out;
    for (int64_t j = 0; j < k; ++j)
        out.insert(out.end(), r.begin() + j * m, r.begin() + j * m + rows);
    return out;
}

// Large enough that the draws, the chances of a group of blocks and the
// placing of the certain items all start threads.
TEST(OrrimundSample, SameDrawsForAnyThreadCountAndPrefixesOfM)
{
    std::vector<double> p(4500);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = i % 97 == 0 ? 1 : 0.02 + 0.9 * std::fmod(i * 0.618034, 1.0);
    const double k = 2200, m = 1000;
    std::vector<double> one;
    {
        standin::ThreadSetting threads("1");
        const auto result = drawn(p, k, m, 123456789);
        ASSERT_FALSE(result.error);
        one = standin::values<double>(result.outputs[0]);
    }
    for (const char *count : {"2", "8"}) {
        standin::ThreadSetting threads(count);
        const auto result = drawn(p, k, m, 123456789);
        ASSERT_FALSE(result.error);
        EXPECT_TRUE(standin::values<double>(result.outputs[0]) == one) << count << " threads";
    }
    const auto fewer = drawn(p, k, 37, 123456789);
    EXPECT_TRUE(standin::values<double>(fewer.outputs[0]) == firstRows(one, 1000, 2200, 37));
    const auto other = drawn(p, k, 37, 123456788);
    EXPECT_FALSE(standin::values<double>(other.outputs[0]) == firstRows(one, 1000, 2200, 37));
}

TEST(OrrimundSample, SeedsOfEveryNumericClass)
{
    const auto want = drawn({0.5, 0.2, 0.7, 0.1}, 2, 50, 4000000000.0);
    const auto asUint32 = standin::call(mexFunction, 1,
                                        {makeColumn({0.5, 0.2, 0.7, 0.1}), makeScalar(2), makeScalar(50),
                                         standin::makeConverted(mxUINT32_CLASS, 1, 1, {4000000000.0})});
    ASSERT_FALSE(asUint32.error);
    EXPECT_EQ(standin::values<double>(asUint32.outputs[0]), standin::values<double>(want.outputs[0]));
}

// A 64-bit integer seed or m is read exactly: one past 2^53, which a double
// would round to 2^53, is refused, not taken for its neighbour.
// The 64-bit classes are read as they are, never rounded through a double:
// m past 2^53 is refused, and a seed of an integer class is taken whole to
// its largest value (the seed rule), so that one past 2^53 draws as itself,
// not as its neighbour 2^53.
TEST(OrrimundSample, SixtyFourBitIntegersAreReadExactly)
{
    const std::vector<double> p{0.5, 0.2, 0.7, 0.1};
    const auto call = [&](Array m, Array seed) {
        return standin::call(mexFunction, 1, {makeColumn(p), makeScalar(2), std::move(m), std::move(seed)});
    };
    const auto uint64Of = [](uint64_t v) {
        Array a = standin::makeArray(mxUINT64_CLASS, 1, 1);
        *static_cast<uint64_t *>(mxGetData(a.get())) = v;
        return a;
    };
    const auto int64Of = [](int64_t v) {
        Array a = standin::makeArray(mxINT64_CLASS, 1, 1);
        *static_cast<int64_t *>(mxGetData(a.get())) = v;
        return a;
    };
    const uint64_t top = uint64_t{1} << 53;
    const auto atTop = drawn(p, 2, 5, 0x1p53);
    ASSERT_FALSE(atTop.error);
    for (Array seed : {uint64Of(top), int64Of(static_cast<int64_t>(top))}) {
        const auto same = call(makeScalar(5), std::move(seed));
        ASSERT_FALSE(same.error);
        EXPECT_EQ(standin::values<double>(same.outputs[0]), standin::values<double>(atTop.outputs[0]));
    }
    for (Array seed : {uint64Of(top + 1), uint64Of(~uint64_t{0}), int64Of(static_cast<int64_t>(top + 1))}) {
        const auto past = call(makeScalar(5), std::move(seed));
        ASSERT_FALSE(past.error) << past.error->text;
        EXPECT_NE(standin::values<double>(past.outputs[0]), standin::values<double>(atTop.outputs[0]));
    }
    const standin::Message badSeed = tableMessage(Msg::seedWhole), badM = tableMessage(Msg::mWhole);
    EXPECT_EQ(expectError(call(makeScalar(5), int64Of(-1)), badSeed), "");
    for (uint64_t v : {top + 1, ~uint64_t{0}})
        EXPECT_EQ(expectError(call(uint64Of(v), makeScalar(1)), badM), "") << v;
    for (int64_t v : {static_cast<int64_t>(top + 1), int64_t{-1}})
        EXPECT_EQ(expectError(call(int64Of(v), makeScalar(1)), badM), "") << v;
}

// Each block of scratch a successful call takes, refused in turn.
TEST(OrrimundSample, EachRefusedScratchEndsTheCall)
{
    const std::vector<double> p = {0.5, 0.2, 0.7, 0.1, 1};
    const auto whole = drawn(p, 3, 10, 1);
    ASSERT_FALSE(whole.error);
    EXPECT_EQ(whole.scratchHeld, 0u);
    ASSERT_GE(whole.scratchTaken, 7u);
    for (size_t n = 1; n <= whole.scratchTaken; ++n) {
        standin::failMallocAt(static_cast<int>(n));
        const auto result = drawn(p, 3, 10, 1);
        standin::failMallocAt(0);
        ASSERT_TRUE(result.error) << "malloc " << n;
        EXPECT_EQ(result.error->id, messageRow(Msg::noMemory).id) << "malloc " << n;
    }
}

TEST(OrrimundSample, AnInterruptEndsTheCall)
{
    std::vector<double> p(3000, 0.3);
    for (int poll : {1, 5}) {
        standin::interruptAtPoll(poll);
        const auto result = drawn(p, 300, 400, 1);
        standin::interruptAtPoll(0);
        ASSERT_TRUE(result.error) << "poll " << poll;
        EXPECT_EQ(*result.error, tableMessage(Msg::interrupted));
        EXPECT_GE(standin::interruptPolls(), poll);
    }
}

}  // namespace
