// Every way of scoring gives the same bits, P and the log sum, for one
// thread and for many; the one-thread results are those the differential
// tests check against the model. And an interrupt ends a large call with
// its error, a small one never polls.
#include "cells/cell_index.h"
#include "scoring/color_likelihood.h"
#include "cells/grid_rounding.h"
#include "scoring/score_direct.h"
#include "scoring/score_sorted.h"
#include "scoring/score_tabled.h"
#include "host_scratch.h"
#include "standin.h"
#include "table_messages.h"
#include "worker_threads.h"

#include "calvetta_thread_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Items {
    std::vector<double> locations, colors;
};

// The crowded cells take colour 3 on their first items: past 15 of one colour.
Items grid(int64_t n, double spread, bool sorted)
{
    std::mt19937_64 g(42);
    Items items;
    items.locations = threadTestLocations(n, spread, sorted, g);
    std::uniform_int_distribution<int> color(0, 8);
    for (int64_t i = 0; i < n; ++i)
        items.colors.push_back(i < 4000 && i % 97 == 0 ? 3 : color(g));
    return items;
}

using Scorer = double (*)(const ScoringTask &, Scratch);

double tabled(const ScoringTask &task, Scratch scratch)
{
    return scoreItemsTabled(task, findCellRange(task.n, task.locations), scratch);
}

double direct(const ScoringTask &task, Scratch) { return scoreItemsDirect(task); }

std::vector<double> scored(Scorer score, const Items &items, int threads)
{
    const int64_t n = static_cast<int64_t>(items.locations.size());
    std::vector<double> out(static_cast<size_t>(n) + 1);
    ScoringTask task{0.4, -0.3, n, items.locations.data(), items.colors.data(), out.data(), {threads, nullptr}};
    out.back() = score(task, hostScratch());
    return out;
}

bool sameBits(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(CalvettaThreads, EveryWayOfScoringGivesTheSameBitsOnAnyThreadCount)
{
    const int64_t n = 1100000;  // five blocks of items, the last a short one
    const struct {
        const char *what;
        Scorer score;
        Items items;
    } cases[] = {
        {"tabled, shuffled", tabled, grid(n, 1.0, false)},
        {"tabled, sorted", tabled, grid(n, 1.0, true)},
        {"sorted", scoreItemsSorted<uint32_t>, grid(n, 5.0, false)},
        {"sorted, 64-bit positions", scoreItemsSorted<uint64_t>, grid(n, 5.0, true)},
        {"chosen", scoreItemsIndexed, grid(n, 3.0, false)},
        {"direct", direct, grid(3000, 1.0, false)},
    };
    for (const auto &c : cases) {
        const std::vector<double> one = scored(c.score, c.items, 1);
        for (int threads : {2, 8, 64})
            EXPECT_TRUE(sameBits(one, scored(c.score, c.items, threads))) << c.what << ", " << threads << " threads";
    }
}

// Past a few million items the put-back's logarithms go through a ring of
// fewer slots than blocks: at 2.6 million items, ten blocks, two threads
// take four slots in the room for crowded cells and three take five of
// their own.
TEST(CalvettaThreads, TheTablesRingOfLogarithmsGivesTheSameBitsAsOneThread)
{
    const Items items = grid(2600000, 1.0, false);
    const std::vector<double> one = scored(tabled, items, 1);
    for (int threads : {2, 3})
        EXPECT_TRUE(sameBits(one, scored(tabled, items, threads))) << threads << " threads";
}

// The ring's slots are reused only once then has read them, however far the
// workers could run ahead of a slow then.
TEST(CalvettaThreads, TasksInAWindowNeverOverwriteASlotThenHasNotRead)
{
    const int64_t tasks = 400, window = 3;
    std::atomic<int64_t> slots[window] = {};
    std::vector<int64_t> read;
    const bool done = runTasksInWindow(
        Workers{8, nullptr}, 8, tasks, window, [&](int64_t t, int) { slots[t % window] = t; },
        [&](int64_t t) {
            volatile int64_t slow = 0;
            for (int i = 0; i < 20000; ++i)
                slow = slow + i;
            read.push_back(slots[t % window]);
        });
    ASSERT_TRUE(done);
    ASSERT_EQ(static_cast<int64_t>(read.size()), tasks);
    for (size_t t = 0; t < read.size(); ++t)
        ASSERT_EQ(read[t], static_cast<int64_t>(t));
}

bool stopAtOnce(void *) { return true; }

// One team serves list after list, each on as many threads as it asks:
// every task once, on a worker it names, in a window or not; an
// interrupted list stops and the team serves the next. Where a thread
// starts slowly (wine) the calling thread would run a whole list alone, so
// it waits, within bounds, until the team has run a task.
TEST(CalvettaThreads, ATeamServesListAfterListOnTheThreadsEachAsks)
{
    ThreadTeam team;
    for (int threads : {3, 1, 8, 2, 8}) {
        Workers workers{threads, nullptr};
        workers.team = &team;
        std::vector<std::atomic<int>> runs(64);
        std::atomic<int> badWorker{0};
        std::atomic<bool> helped{false};
        EXPECT_TRUE(runTasks(workers, threads, 64, [&](int64_t t, int worker) {
            ++runs[t];
            if (worker < 0 || worker >= threads)
                ++badWorker;
            if (worker != 0)
                helped = true;
            for (int wait = 0; threads > 1 && !helped && wait < 5000; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }));
        for (const auto &r : runs)
            ASSERT_EQ(r.load(), 1) << threads << " threads";
        EXPECT_EQ(badWorker.load(), 0) << threads << " threads";
        EXPECT_EQ(helped.load(), threads > 1) << "whether the team ran a task of " << threads;
        const int64_t window = 3;
        std::atomic<int64_t> slots[window] = {};
        std::vector<int64_t> read;
        EXPECT_TRUE(runTasksInWindow(
            workers, threads, 200, window, [&](int64_t t, int) { slots[t % window] = t; },
            [&](int64_t t) { read.push_back(slots[t % window]); }));
        ASSERT_EQ(read.size(), 200u);
        for (size_t t = 0; t < read.size(); ++t)
            ASSERT_EQ(read[t], static_cast<int64_t>(t));
    }
    Workers stopping{4, stopAtOnce};
    stopping.team = &team;
    std::atomic<int> ran{0};
    EXPECT_FALSE(runTasks(stopping, 4, 1000, [&](int64_t, int) {
        ++ran;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
    EXPECT_LT(ran.load(), 100);
    Workers after{4, nullptr};
    after.team = &team;
    std::atomic<int> all{0};
    EXPECT_TRUE(runTasks(after, 4, 100, [&](int64_t, int) { ++all; }));
    EXPECT_EQ(all.load(), 100);
}

// The index by cell must be in order and hold every item once, the same
// order on any thread count: the walks over it trust both.
std::vector<IndexedItem<uint32_t>> cellIndex(const Items &items, int threads)
{
    const int64_t n = static_cast<int64_t>(items.locations.size());
    std::vector<IndexedItem<uint32_t>> room(2 * static_cast<size_t>(n));
    const IndexedItem<uint32_t> *index = buildCellIndex<uint32_t>(n, items.locations.data(), items.colors.data(),
                                                                  room.data(), room.data() + n, {threads, nullptr});
    return std::vector<IndexedItem<uint32_t>>(index, index + n);
}

TEST(CalvettaThreads, TheCellIndexIsOrderedAndWholeOnAnyThreadCount)
{
    const Items items = grid(1100000, 5.0, false);
    const std::vector<IndexedItem<uint32_t>> one = cellIndex(items, 1);
    std::vector<bool> seen(one.size(), false);
    for (size_t i = 0; i < one.size(); ++i) {
        ASSERT_FALSE(seen[one[i].item]) << i;
        seen[one[i].item] = true;
        const int32_t cell = addHalfTruncate(items.locations[one[i].item]);
        ASSERT_EQ(one[i].cell, cell) << i;
        if (i > 0) {
            ASSERT_TRUE(one[i - 1].cell < cell || (one[i - 1].cell == cell && one[i - 1].slot <= one[i].slot)) << i;
        }
    }
    for (int threads : {2, 8, 64}) {
        const std::vector<IndexedItem<uint32_t>> many = cellIndex(items, threads);
        EXPECT_TRUE(std::equal(one.begin(), one.end(), many.begin(), [](const auto &a, const auto &b) {
            return a.item == b.item && a.cell == b.cell && a.slot == b.slot && a.color == b.color;
        })) << threads << " threads";
    }
}

standin::CallResult calvetta(const Items &items)
{
    return standin::call(mexFunction, 2,
                         {standin::makeRow({0.4, -0.3}), standin::makeColumn(items.locations),
                          standin::makeColumn(items.colors)});
}

// On one thread the calling thread polls within the walks; on eight,
// between its tasks and while it waits for the others' (the in-order log
// sum among them).
TEST(CalvettaThreads, AnInterruptEndsALargeCallWithItsError)
{
    const Items large = grid(1100000, 1.0, false), sparse = grid(1100000, 5.0, false);
    for (const char *threads : {"1", "8"}) {
        const standin::ThreadSetting setting(threads);
        for (const Items *items : {&large, &sparse}) {
            for (int poll : {1, 3}) {
                standin::interruptAtPoll(poll);
                const auto result = calvetta(*items);
                standin::interruptAtPoll(0);
                ASSERT_TRUE(result.error) << threads << " threads, poll " << poll;
                EXPECT_EQ(*result.error,
                          (tableMessage(Msg::interrupted)));
            }
            const auto whole = calvetta(*items);
            EXPECT_FALSE(whole.error) << threads << " threads";
            EXPECT_GT(standin::interruptPolls(), 1) << threads << " threads";
        }
    }
}

}  // namespace
