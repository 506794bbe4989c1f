// The same bits for one thread and for many on every path of S, each output
// large enough to be split; the one-thread output is the one the other tests
// check against the model. And the worker layer's own promises.
#include "enumerate/enumerate_subsets.h"
#include "probabilities/subset_probabilities.h"
#include "host_scratch.h"
#include "orrimund_errors.h"
#include "standin_arrays.h"
#include "subset_model.h"
#include "worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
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

ArrayView doubles(const std::vector<double> &v, int64_t rows, int64_t cols)
{
    return {v.data(), rows * cols, ElementClass::float64, sizeof(double), rows, cols};
}

struct ProbabilityCase {
    const char *what;
    std::vector<double> x;
    int k;
    std::vector<double> p;
    bool bytes;  // X and S as uint8, where S would be large
};

std::vector<double> probabilities(const ProbabilityCase &c, int threads)
{
    const int64_t n = static_cast<int64_t>(c.x.size()), rows = modelBinomial(n, c.k);
    const size_t width = c.bytes ? 1 : sizeof(double);
    std::vector<uint8_t> x8(c.x.begin(), c.x.end());
    const void *source = c.bytes ? static_cast<const void *>(x8.data()) : c.x.data();
    std::vector<unsigned char> s(static_cast<size_t>(rows * c.k) * width);
    EXPECT_TRUE(enumerateSubsets(source, n, width, s.data(), rows, c.k, hostScratch()));
    const ElementClass cls = c.bytes ? ElementClass::uint8 : ElementClass::float64;
    const ArrayView xs{source, n, cls, width, 1, n}, ss{s.data(), rows * c.k, cls, width, rows, c.k};
    std::vector<double> out(static_cast<size_t>(rows), -1.0);
    const int64_t d = static_cast<int64_t>(c.p.size());
    subsetProbabilities(xs, ss, doubles(c.p, d, 1), hostScratch(), out.data(), Workers{threads, nullptr});
    return out;
}

std::vector<double> rising(int n) { std::vector<double> x(n); for (int i = 0; i < n; ++i) x[i] = i + 1; return x; }

std::vector<double> falling(int n) { std::vector<double> x(n); for (int i = 0; i < n; ++i) x[i] = n - i; return x; }

std::vector<double> chances(int d, double scale)
{
    std::vector<double> p(d);
    for (int i = 0; i < d; ++i)
        p[i] = scale * (0.05 + 0.9 * ((i * 37) % 101) / 101.0);
    return p;
}

// Chances near 1: every product far below the normal range.
std::vector<double> nearOne(int d)
{
    std::vector<double> p(d);
    for (int i = 0; i < d; ++i)
        p[i] = 1 - 1e-3 * (1 + i % 7);
    return p;
}

// The walk (its positions kept and left out, items missing from X, one
// deeper than the split), the held rows, and both with the second pass
// on the scale of the largest product (a thousand tiny factors).
TEST(OrrimundThreads, EveryWayOfPGivesTheSameBitsOnAnyThreadCount)
{
    std::vector<double> gaps = rising(60);
    for (size_t i = 0; i < gaps.size(); i += 7)
        gaps[i] = 1000;  // names no item
    const ProbabilityCase cases[] = {
        {"rising, 4 kept", rising(60), 4, chances(60, 1), false},
        {"rising, 3 left out", rising(95), 92, chances(100, 1), true},
        {"rising with gaps", gaps, 4, chances(80, 1), false},
        {"rising, second pass", rising(60), 4, nearOne(300), false},
        {"falling, held", falling(60), 4, chances(60, 1), false},
        {"falling, second pass", falling(50), 4, nearOne(300), false},
        {"repeated items, held", std::vector<double>(200, 3.0), 3, chances(5, 1), false},
    };
    for (const ProbabilityCase &c : cases) {
        const std::vector<double> one = probabilities(c, 1);
        EXPECT_GT(one[0], 0) << c.what;
        ASSERT_GE(static_cast<int64_t>(one.size()) * 8, threadedWorkMinimum) << c.what;
        for (int threads : {2, 8, 64}) {
            const std::vector<double> many = probabilities(c, threads);
            EXPECT_EQ(std::memcmp(one.data(), many.data(), one.size() * sizeof(double)), 0)
                << c.what << ", " << threads << " threads";
        }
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

bool interruptNow(void *) { return true; }

// The calling thread polls after its first task and stops the rest, on one
// thread or on many (where it may also poll while it waits).
TEST(OrrimundThreads, AnInterruptStopsTheTasksNotYetStarted)
{
    std::atomic<int> ran{0};
    EXPECT_FALSE(runTasks(Workers{1, interruptNow}, 1, 100, [&](int64_t, int) { ++ran; }));
    EXPECT_EQ(ran.load(), 1);
    ran = 0;
    EXPECT_FALSE(runTasks(Workers{4, interruptNow}, 4, 1000, [&](int64_t, int) {
        ++ran;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
    EXPECT_LT(ran.load(), 100);
}

TEST(OrrimundThreads, SmallWorkStartsNoThread)
{
    EXPECT_EQ(threadsFor(Workers{8, nullptr}, 4, threadedWorkMinimum - 1), 1);
    EXPECT_EQ(threadsFor(Workers{8, nullptr}, 4, threadedWorkMinimum), 4);
    EXPECT_EQ(threadsFor(Workers{3, nullptr}, 40, threadedWorkMinimum), 3);
}

// Through the gateway on one thread, so that the calling thread runs every
// column: the flag raised at the first poll or a later one ends the call
// with the error and no output; never raised, the call polls after each
// column and S is whole.
TEST(OrrimundThreads, AnInterruptEndsALargeCallWithItsError)
{
    const standin::ThreadSetting oneThread("1");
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
    EXPECT_GE(standin::interruptPolls(), 5);
    const double *s = mxGetPr(whole.outputs[0].get());
    const int64_t rows = modelBinomial(60, 4);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[rows - 1], 57);
    EXPECT_EQ(s[4 * rows - 1], 60);
}

}  // namespace
