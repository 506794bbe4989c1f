// The same bits for one thread and for many on every path of S, each output
// large enough to be split; the one-thread output is the one the other tests
// check against the model. And the worker layer's own promises.
#include "enumerate/enumerate_subsets.h"
#include "host_scratch.h"
#include "orrimund_errors.h"
#include "standin_arrays.h"
#include "subset_model.h"
#include "worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

struct SubsetCase {
    int n, k;
    size_t width;
    Enumerator choice;
};

std::vector<unsigned char> enumerated(const SubsetCase &c, int threads, int64_t rows)
{
    std::vector<unsigned char> source(c.n * c.width);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i * 37 + 11);
    std::vector<unsigned char> out(rows * c.k * c.width, 0xA5);
    const Workers workers{threads, nullptr};
    EXPECT_TRUE(enumerateSubsets(source.data(), c.n, c.width, out.data(), rows, c.k, hostScratch(), c.choice,
                                 workers));
    return out;
}

// Every fixed depth and width, the general and the wide enumerators, each
// over 1 MB of output, some past the streaming threshold.
TEST(OrrimundThreads, EveryEnumeratorWritesTheSameBitsOnAnyThreadCount)
{
    const SubsetCase cases[] = {
        {1500, 2, 1, Enumerator::fastest}, {1500, 2, 8, Enumerator::fastest}, {200, 3, 2, Enumerator::fastest},
        {200, 3, 8, Enumerator::fastest},  {70, 4, 4, Enumerator::fastest},   {70, 4, 8, Enumerator::fastest},
        {40, 5, 1, Enumerator::fastest},   {40, 5, 8, Enumerator::fastest},   {28, 6, 2, Enumerator::fastest},
        {30, 7, 8, Enumerator::general},   {24, 9, 4, Enumerator::general},   {100, 3, 8, Enumerator::general},
        {3000, 2999, 1, Enumerator::wide}, {200, 198, 8, Enumerator::wide},   {220, 218, 8, Enumerator::fastest},
        {900, 899, 8, Enumerator::fastest},
    };
    for (const SubsetCase &c : cases) {
        const int64_t rows = modelBinomial(c.n, c.k);
        ASSERT_GE(rows * c.k * static_cast<int64_t>(c.width), threadedWorkMinimum) << c.n << " " << c.k;
        const std::vector<unsigned char> one = enumerated(c, 1, rows);
        for (int threads : {2, 8, 64})
            EXPECT_TRUE(one == enumerated(c, threads, rows))
                << "N = " << c.n << ", K = " << c.k << ", width " << c.width << ", " << threads << " threads";
    }
}

TEST(OrrimundThreads, RunTasksRunsEachTaskOnceOnThreadsItNames)
{
    for (int threads : {1, 2, 7}) {
        std::vector<std::atomic<int>> runs(1000);
        std::atomic<int> badWorker{0};
        EXPECT_TRUE(runTasks(Workers{threads, nullptr}, threads, 1000, [&](int64_t t, int worker) {
            ++runs[t];
            if (worker < 0 || worker >= threads)
                ++badWorker;
        }));
        for (const auto &r : runs)
            ASSERT_EQ(r.load(), 1);
        EXPECT_EQ(badWorker.load(), 0);
    }
}

bool interruptNow() { return true; }

// The calling thread polls after its first task and stops the rest.
TEST(OrrimundThreads, AnInterruptStopsTheTasksNotYetStarted)
{
    std::atomic<int> ran{0};
    EXPECT_FALSE(runTasks(Workers{1, interruptNow}, 1, 100, [&](int64_t, int) { ++ran; }));
    EXPECT_EQ(ran.load(), 1);
}

TEST(OrrimundThreads, SmallWorkStartsNoThread)
{
    EXPECT_EQ(threadsFor(Workers{8, nullptr}, 4, threadedWorkMinimum - 1), 1);
    EXPECT_EQ(threadsFor(Workers{8, nullptr}, 4, threadedWorkMinimum), 4);
    EXPECT_EQ(threadsFor(Workers{3, nullptr}, 40, threadedWorkMinimum), 3);
}

// Through the gateway: the flag raised at the first poll or a later one
// ends the call with the error and no output; never raised, the call polls
// and S is whole (no element left as the stand-in's garbage).
TEST(OrrimundThreads, AnInterruptEndsALargeCallWithItsError)
{
    std::vector<double> x(60);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<double>(i + 1);
    const std::vector<standin::Array> inputs = {standin::makeRow(x), standin::makeRow({4}), standin::makeRow({})};
    for (int poll : {1, 2}) {
        standin::interruptAtPoll(poll);
        const standin::CallResult result = standin::call(mexFunction, 2, inputs);
        standin::interruptAtPoll(0);
        ASSERT_TRUE(result.error) << poll;
        EXPECT_EQ(*result.error, orrimundMessage(OrrimundMessage::interrupted));
    }
    const standin::CallResult whole = standin::call(mexFunction, 1, inputs);
    ASSERT_FALSE(whole.error);
    EXPECT_GE(standin::interruptPolls(), 2);
    const double *s = mxGetPr(whole.outputs[0].get());
    const int64_t rows = modelBinomial(60, 4);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[rows - 1], 57);
    EXPECT_EQ(s[4 * rows - 1], 60);
}

}  // namespace
