// CalvettaSample's gateway through the stand-in host: the checks in their
// order, colors in colors0's class and shape, the same colors on any
// number of threads, the limit where the weights overflow, an interrupt,
// and every scratch refusal ending the call with its error.
#include "calvettasample_calls.h"
#include "table_messages.h"
#include "error_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using standin::Array;
using standin::makeColumn;
using standin::makeRow;
using standin::makeScalar;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// The order shows because most rows are wrong in more than one place. In the row that starts with
// text, the weights, the sweeps and the seed are all bad, yet the message must be the one for the
// weights' class; repairing arguments from the left then uncovers the next check.
TEST(CalvettaSampleGateway, ChecksComeInTheirOrder)
{
    const Array w = makeRow({0.5, 0.5}), loc = makeColumn({1, 2}), col = makeColumn({1, 1}), one = makeScalar(1);
    // A 1 x 2 char array is wrong both in class and in element count, so it can stand for a bad
    // argument in any position.
    const Array none = standin::makeDouble(0, 1, {}), text = standin::makeArray(mxCHAR_CLASS, 1, 2);
    const standin::Message count = tableMessage(Msg::sampleCall), sweeps = tableMessage(Msg::sweepsWhole);
    const standin::Message seed = tableMessage(Msg::sampleSeedWhole);
    // A row holds the inputs, the number of outputs asked for and the message due. The large seed
    // is 2^53 + 2 because doubles are 2 apart there: adding 1 would round back to 2^53. The int8
    // and int64 rows hold converted integer inputs to the same sign rule as doubles.
    const std::vector<ErrorCase> cases{
        {{w, loc, col, one}, 1, count},
        {{w, loc, col, one, one}, 2, count},
        {{text, loc, col, text, text}, 1, tableMessage(Msg::paramsClass)},
        {{makeScalar(1), loc, col, text, text}, 1, tableMessage(Msg::paramsCount)},
        {{w, loc, makeColumn({1}), text, text}, 1,
         tableMessage(Msg::colorsCount)},
        {{makeRow({inf, 0}), loc, col, text, text}, 1, tableMessage(Msg::weightsFinite)},
        {{makeRow({0, nan}), loc, col, text, text}, 1, tableMessage(Msg::weightsFinite)},
        {{w, loc, col, text, text}, 1, tableMessage(Msg::sweepsScalar)},
        {{w, loc, col, makeRow({1, 2}), text}, 1, tableMessage(Msg::sweepsScalar)},
        {{w, loc, col, makeScalar(-1), text}, 1, sweeps},
        {{w, loc, col, makeScalar(2.5), text}, 1, sweeps},
        {{w, loc, col, makeScalar(inf), text}, 1, sweeps},
        {{w, loc, col, makeScalar(nan), text}, 1, sweeps},
        {{w, loc, col, standin::makeConverted(mxINT8_CLASS, 1, 1, {-3}), text}, 1, sweeps},
        {{w, loc, col, one, standin::makeArray(mxDOUBLE_CLASS, 1, 1, true)}, 1, tableMessage(Msg::sampleSeedScalar)},
        {{w, loc, col, one, makeScalar(-1)}, 1, seed},
        {{w, loc, col, one, makeScalar(0.5)}, 1, seed},
        {{w, loc, col, one, makeScalar(0x1p53 + 2)}, 1, seed},
        {{w, loc, col, one, standin::makeConverted(mxINT64_CLASS, 1, 1, {-1})}, 1, seed},
        // With no items the field is not read, but sweeps and seed are.
        {{text, none, text, makeScalar(-1), one}, 1, sweeps},
    };
    expectErrors(mexFunction, cases);
}

// A 2 x 3 complex double or single array of the given real parts.
Array complexOf(mxClassID cls, const std::vector<double> &real)
{
    // Only the handle is const; the elements are still written through its data pointer. The real
    // parts are filled as one contiguous run, which relies on real and imaginary parts being
    // stored apart.
    const Array a = standin::makeArray(cls, 2, 3, true);
    for (size_t i = 0; i < real.size(); ++i) {
        if (cls == mxDOUBLE_CLASS)
            mxGetPr(a.get())[i] = real[i];
        else
            static_cast<float *>(mxGetData(a.get()))[i] = static_cast<float>(real[i]);
    }
    return a;
}

TEST(CalvettaSampleGateway, ColorsComeBackInColors0sClassAndShape)
{
    const Array w = makeRow({0.4, 0.8}), loc = makeColumn({1, 2, 5, 6}), sweeps = makeScalar(2), seed = makeScalar(9);
    // Six elements for four locations: the last two belong to no item. The 0 and the 9 lie outside
    // 1..7, so items without a color are covered too.
    const std::vector<double> start{1, 0, 9, 3, 12, 6};
    // The reference run gets the four items alone, as a double column. Agreement below therefore
    // means that class, shape, an imaginary part and the trailing elements have no influence on
    // the draw.
    const std::vector<double> want = sampled(0.4, 0.8, {{1, 2, 5, 6}, {1, 0, 9, 3}}, 2, 9);
    const struct {
        mxClassID in, out;
        bool complex;
    } cases[] = {{mxINT8_CLASS, mxINT8_CLASS, false}, {mxSINGLE_CLASS, mxSINGLE_CLASS, true},
                 {mxUINT64_CLASS, mxUINT64_CLASS, false}, {mxDOUBLE_CLASS, mxDOUBLE_CLASS, true}};
    for (const auto &c : cases) {
        const Array colors0 = c.complex ? complexOf(c.in, start) : standin::makeConverted(c.in, 2, 3, start);
        const auto result = standin::call(mexFunction, 1, {w, loc, colors0, sweeps, seed});
        ASSERT_FALSE(result.error) << describe(result.error);
        const mxArray *colors = result.outputs[0].get();
        EXPECT_EQ(mxGetClassID(colors), c.out);
        EXPECT_FALSE(mxIsComplex(colors));
        EXPECT_EQ(standin::dimensions(colors), (std::vector<int64_t>{2, 3}));
        const std::vector<double> got = standin::asDoubles(colors);
        EXPECT_EQ(std::vector<double>(got.begin(), got.begin() + 4), want);
        EXPECT_EQ(got[4], 12);  // colors0's own, past the items
        EXPECT_EQ(got[5], 6);
    }
    // Zero sweeps leave the colors as given, the 0 included, so only the class changes here. A
    // logical result could not hold colors above 1, hence double.
    const Array logical = standin::makeConverted(mxLOGICAL_CLASS, 1, 4, {1, 0, 1, 1});
    const auto zero = standin::call(mexFunction, 1, {w, loc, logical, makeScalar(0), seed});
    ASSERT_FALSE(zero.error);
    EXPECT_EQ(mxGetClassID(zero.outputs[0].get()), mxDOUBLE_CLASS);
    EXPECT_EQ(standin::asDoubles(zero.outputs[0].get()), (std::vector<double>{1, 0, 1, 1}));
}

// A field large enough for every class to run on threads, with raw rows
// (greedy classes), shared cells and items of no color.
SampleField largeField()
{
    std::mt19937_64 g(11);
    std::uniform_int_distribution<int> color(0, 7);
    SampleField f;
    for (int64_t s = 0; s < 200000; ++s) {
        // Locations repeat after 175000 items, so the last 25000 fall into cells already taken.
        // The added 0.4 does not change the nearest integer: item 0 lies at 0.4 and item 175000 at
        // 0, and both round to 0.
        f.locations.push_back(static_cast<double>(s % 175000) + (s % 13 == 0 ? 0.4 : 0.0));
        f.colors.push_back(color(g));
    }
    return f;
}

TEST(CalvettaSampleGateway, TheSameColorsOnAnyThreadCount)
{
    const SampleField f = largeField();
    std::vector<double> one;
    {
        // The inner block ends this setting before the loop below makes its own, so two are never
        // alive together.
        const standin::ThreadSetting threads("1");
        one = sampled(0.45, 0.8, f, 2, 77);
    }
    // sampled() returns an empty vector on failure, and two failed calls would compare equal; the
    // size rules that out.
    ASSERT_EQ(one.size(), f.colors.size());
    for (const char *count : {"2", "8"}) {
        const standin::ThreadSetting threads(count);
        EXPECT_EQ(sampled(0.45, 0.8, f, 2, 77), one) << count << " threads";
    }
}

// Weights past 1e306 overflow the exponents: the draw takes the limit, the
// colors of the largest exponent alone.
TEST(CalvettaSampleGateway, OverflowingWeightsDrawTheirLimit)
{
    const SampleField f{{1, 2, 2}, {0, 3, 3}};
    // Item 0 has both items at 2 beside it, so its exponent for color 3 is 2 * 1e308, beyond the
    // largest double of about 1.8e308.
    EXPECT_EQ(sampled(0, 1e308, f, 1, 5), (std::vector<double>{3, 3, 3}));
    for (uint64_t seed = 0; seed < 20; ++seed) {
        // Location 5 is directly below 1 at four to a row. Here color 3 gets the exponent -2e308
        // for item 0 while the other colors tie, so the color drawn depends on the seed. Hence the
        // loop over seeds, and checks of inequality only. Nothing is asked of the two items at 5
        // against each other.
        const std::vector<double> apart = sampled(-1e308, 0, {{1, 5, 5}, {0, 3, 3}}, 1, static_cast<double>(seed));
        ASSERT_EQ(apart.size(), 3u);
        EXPECT_NE(apart[0], 3);
        EXPECT_NE(apart[1], apart[0]);
        EXPECT_NE(apart[2], apart[0]);
    }
}

// On one thread, and on eight, where the sweeps' team of threads is
// stopped and joined before the error.
TEST(CalvettaSampleGateway, AnInterruptEndsTheCallWithItsError)
{
    const SampleField small{{1, 2, 3, 5}, {1, 1, 1, 1}}, large = largeField();
    for (const auto &c : {std::make_pair("1", &small), std::make_pair("8", &large)}) {
        const standin::ThreadSetting threads(c.first);
        // The 1000 sweeps make the call long enough to reach its 40th poll in the middle of the
        // work; the poll count checked below confirms that it got there.
        standin::interruptAtPoll(40);
        const auto result = sampleCall(0.5, 0.5, *c.second, 1000, 1);
        standin::interruptAtPoll(0);
        EXPECT_EQ(expectError(result, tableMessage(Msg::interrupted)), "")
            << c.first << " threads";
        EXPECT_GE(standin::interruptPolls(), 40);
        // The same field must succeed right after the interrupted call, so nothing of the stopped
        // run may linger.
        EXPECT_FALSE(sampleCall(0.5, 0.5, *c.second, 2, 1).error) << c.first << " threads";
    }
}

TEST(CalvettaSampleGateway, EveryRefusedScratchEndsTheCall)
{
    // The int32 locations force a conversion, so that the scratch for converted inputs is among
    // the requests refused below.
    const std::vector<Array> inputs{makeRow({0.5, 0.25}), standin::makeConverted(mxINT32_CLASS, 3, 1, {1, 2, 5}),
                                    makeColumn({1, 2, 3}), makeScalar(2), makeScalar(4)};
    const auto fine = standin::call(mexFunction, 1, inputs);
    ASSERT_FALSE(fine.error);
    EXPECT_EQ(fine.scratchHeld, 0u);
    EXPECT_EQ(standin::asDoubles(fine.outputs[0].get()), sampled(0.5, 0.25, {{1, 2, 5}, {1, 2, 3}}, 2, 4));
    const std::vector<std::string> texts{"Cannot get memory for a converted input.",
                                         "Cannot get memory for the drawn colors.",
                                         "Cannot get memory for the sampler's sites.",
                                         "Cannot get memory for the sampler's update classes.",
                                         "Cannot get memory for the sampler's counts."};
    // The undisturbed run tells how many requests a call makes, and each of them is refused once,
    // counting from 1. A request added to the sampler is covered without a change here, but its
    // message must be added to the texts.
    for (int failing = 1; failing <= static_cast<int>(fine.scratchTaken); ++failing) {
        standin::failMallocAt(failing);
        const auto result = standin::call(mexFunction, 1, inputs);
        standin::failMallocAt(0);
        ASSERT_TRUE(result.error) << failing;
        EXPECT_EQ(result.error->id, messageRow(Msg::noMemory).id);
        EXPECT_NE(std::find(texts.begin(), texts.end(), result.error->text), texts.end()) << result.error->text;
    }
}

// The help's bound on peak memory: 128 bytes an item, one item a cell,
// and 8 more for each field input that is not double.
TEST(CalvettaSampleGateway, PeakScratchStaysWithinTheHelpsBound)
{
    const int64_t n = 20000;
    std::vector<double> locations, colors;
    for (int64_t s = 0; s < n; ++s) {
        // 7919 shares no factor with 20000, so the products run through each remainder once: one
        // item a cell, in scattered order. Items 0, 1, 2 and 3 go to 1, 7920, 15839 and 3758.
        locations.push_back(static_cast<double>((s * 7919) % n + 1));
        colors.push_back(static_cast<double>(s % 7 + 1));
    }
    const Array w = makeRow({0.45, 0.8}), sweeps = makeScalar(1), seed = makeScalar(3);
    const auto plain = standin::call(mexFunction, 1, {w, makeColumn(locations), makeColumn(colors), sweeps, seed});
    const auto converted = standin::call(mexFunction, 1,
                                         {w, standin::makeConverted(mxINT32_CLASS, n, 1, locations),
                                          standin::makeConverted(mxUINT8_CLASS, n, 1, colors), sweeps, seed});
    ASSERT_FALSE(plain.error || converted.error);
    EXPECT_LE(plain.scratchPeak, static_cast<size_t>(128 * n));
    EXPECT_GT(plain.scratchPeak, static_cast<size_t>(96 * n));  // the bound is not loose
    // 144 is the 128 bytes an item plus 8 for each of the two converted inputs, which makes
    // 2880000 bytes for these 20000 items.
    EXPECT_LE(converted.scratchPeak, static_cast<size_t>(144 * n));
}

}  // namespace
