// The census and ll, g and H are the same bits for one thread and for many:
// the patterns numbered alike, every item's code alike, whichever way the
// neighbours are counted, with and without an owned mask. The one-thread
// results are those the other tests hold to the model.
#include "census/field_census.h"
#include "census/field_loglik.h"

#include "calvetta_thread_grid.h"
#include "standin.h"
#include "table_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

const Scratch plainScratch{[](size_t bytes, const char *) { return std::malloc(bytes); }, std::free};

struct Field {
    std::vector<double> locations, colors;
    std::vector<uint8_t> owned;
};

// Colours outside 1..7 only on items that are not owned (an owned one would
// make every result NaN).
Field field(int64_t n, double spread, bool sorted, bool mask)
{
    std::mt19937_64 g(7);
    Field f;
    f.locations = threadTestLocations(n, spread, sorted, g);
    std::uniform_int_distribution<int> color(1, 7), coin(0, 3);
    for (int64_t i = 0; i < n; ++i) {
        const bool owned = !mask || coin(g) != 0;
        f.owned.push_back(owned ? 1 : 0);
        f.colors.push_back(!owned && i % 5 == 0 ? 9 : color(g));
    }
    return f;
}

LogLik logLik(const Field &f, bool mask, int threads)
{
    return fieldLogLik({0.45, 0.8, static_cast<int64_t>(f.locations.size()), f.locations.data(), f.colors.data(),
                        mask ? f.owned.data() : nullptr, {threads, nullptr}},
                       plainScratch);
}

// The results' bits, not the padding after the flag.
bool sameBits(const LogLik &a, const LogLik &b)
{
    return std::memcmp(&a, &b, offsetof(LogLik, interrupted)) == 0 && a.interrupted == b.interrupted;
}

struct Census {
    FieldCensus census;
    std::vector<uint32_t> codes;
};

Census census(const Field &f, int threads)
{
    Census c;
    c.codes.resize(f.locations.size());
    c.census = takeCensus({static_cast<int64_t>(f.locations.size()), f.locations.data(), f.colors.data(),
                           f.owned.data()},
                          plainScratch, c.codes.data(), Workers{threads, nullptr});
    return c;
}

bool samePatterns(const FieldCensus &a, const FieldCensus &b)
{
    return a.patterns.size() == b.patterns.size() && a.owned == b.owned &&
           std::memcmp(a.patterns.data(), b.patterns.data(), a.patterns.size() * sizeof(NeighborCounts)) == 0;
}

const int64_t n = 1100000;  // five blocks of items and runs of stretches, the last short

TEST(CalvettaLogLikThreads, TheCensusAndAllThreeResultsAreTheSameBitsOnAnyThreadCount)
{
    const struct {
        const char *what;
        Field field;
        bool mask;
    } cases[] = {
        {"table, shuffled", field(n, 1.0, false, false), false},
        {"table, sorted, owned mask", field(n, 1.0, true, true), true},
        {"sort, shuffled, owned mask", field(n, 5.0, false, true), true},
    };
    for (const auto &c : cases) {
        const LogLik one = logLik(c.field, c.mask, 1);
        const Census oneCensus = census(c.field, 1);
        ASSERT_TRUE(std::isfinite(one.ll)) << c.what;
        ASSERT_GT(oneCensus.census.patterns.size(), 20u) << c.what;
        for (int threads : {2, 8, 64}) {
            EXPECT_TRUE(sameBits(one, logLik(c.field, c.mask, threads))) << c.what << ", " << threads << " threads";
            const Census many = census(c.field, threads);
            EXPECT_TRUE(samePatterns(oneCensus.census, many.census)) << c.what << ", " << threads << " threads";
            EXPECT_EQ(oneCensus.codes, many.codes) << c.what << ", " << threads << " threads";
        }
    }
}

standin::CallResult logLikCall(const Field &f)
{
    return standin::call(mexFunction, 3,
                         {standin::makeRow({0.45, 0.8}), standin::makeColumn(f.locations),
                          standin::makeColumn(f.colors)});
}

// Ctrl-C during the census (the table's passes, or the sort and its walk)
// ends the call with the interrupt's error once the workers are joined,
// on one thread and on eight; never raised, the same call succeeds.
TEST(CalvettaLogLikThreads, AnInterruptEndsALargeCallWithItsError)
{
    const Field table = field(n, 1.0, false, false), sort = field(n, 5.0, false, false);
    for (const char *threads : {"1", "8"}) {
        const standin::ThreadSetting setting(threads);
        for (const Field *f : {&table, &sort}) {
            const auto whole = logLikCall(*f);
            ASSERT_FALSE(whole.error) << threads << " threads";
            ASSERT_GE(standin::interruptPolls(), 3) << threads << " threads";
            for (int poll : {1, 3}) {
                standin::interruptAtPoll(poll);
                const auto result = logLikCall(*f);
                standin::interruptAtPoll(0);
                ASSERT_TRUE(result.error) << threads << " threads, poll " << poll;
                EXPECT_EQ(*result.error,
                          (tableMessage(Msg::interrupted)));
            }
        }
    }
}

}  // namespace
