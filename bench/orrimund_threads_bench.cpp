// S and P on 1, 2, 4 and 8 threads side by side, in rounds, and the
// speed-ups within each round (medians printed), and beside them the
// process CPU time over that of one thread, the cost of the speed-up. S: doubles of 1:100 with
// K = 4 and 1:30 with K = 8, written into pre-faulted buffers. P: the walk
// for 1:100, K = 4 and 1:30, K = 8, the held rows for 100:-1:1, K = 4.
#include "enumerate/count_subsets.h"
#include "enumerate/enumerate_subsets.h"
#include "host_scratch.h"
#include "probabilities/subset_probabilities.h"

#include "kept_times.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// main sets the first five fields and prepare fills the vectors. An S case is timed writing s; a P
// case reads x, s and p and writes out. All thread counts of a case work on the same buffers.
struct Case {
    const char *name;
    int64_t n, k;
    bool falling;
    bool probabilities;
    std::vector<double> x, s, p, out;
};

// Global because a benchmark function receives just integers through its state: runCase gets an
// index into this vector. It must be filled and prepared before the benchmarks run.
std::vector<Case> cases;

void prepare(Case &c)
{
    const int64_t rows = countSubsets(c.n, c.k).rows;
    for (int64_t i = 0; i < c.n; ++i)
        c.x.push_back(static_cast<double>(c.falling ? c.n - i : i + 1));
    // Writing 1.0 everywhere touches the pages now, so that no timed run pays for their first use.
    // The enumeration that follows gives the P cases the S they read.
    c.s.assign(static_cast<size_t>(rows * c.k), 1.0);
    enumerateSubsets(c.x.data(), c.n, sizeof(double), c.s.data(), rows, c.k, hostScratch());
    // Spreads p over 0.05 to about 0.94 without a random generator. For i = 3, 111 % 101 = 10, so
    // p = 0.05 + 9 / 101, about 0.139.
    for (int64_t i = 0; i < c.n; ++i)
        c.p.push_back(0.05 + 0.9 * static_cast<double>((i * 37) % 101) / 101.0);
    c.out.assign(static_cast<size_t>(rows), 1.0);
}

// The view points into the vector without copying, so the vector must outlive it and hold rows *
// cols elements.
ArrayView doubles(const std::vector<double> &v, int64_t rows, int64_t cols)
{
    return {v.data(), rows * cols, ElementClass::float64, sizeof(double), rows, cols};
}

// range(0) the case, range(1) the threads (range(2) the round).
void runCase(benchmark::State &state)
{
    Case &c = cases[static_cast<size_t>(state.range(0))];
    const Workers workers{static_cast<int>(state.range(1)), nullptr};
    // prepare sizes out to the row count for S cases too, so it serves both branches.
    const int64_t rows = static_cast<int64_t>(c.out.size());
    for (auto _ : state) {
        if (c.probabilities)
            subsetProbabilities(doubles(c.x, 1, c.n), doubles(c.s, rows, c.k), doubles(c.p, c.n, 1), hostScratch(),
                                c.out.data(), workers);
        else
            enumerateSubsets(c.x.data(), c.n, sizeof(double), c.s.data(), rows, c.k, hostScratch(),
                             Enumerator::fastest, workers);
        benchmark::ClobberMemory();
    }
}

// Must contain 1, the baseline of the ratios. Registration and printing both walk this list, so
// they agree on which runs exist.
const int threadCounts[] = {1, 2, 4, 8};
const int rounds = 5;

// Keeps each run's process CPU time beside its real time.
class CpuTimesReporter : public KeptTimesReporter {
public:
    // Filed under the same full name as the real time in the base class, so one nameOf finds both.
    std::map<std::string, double> cpu;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.aggregate_name.empty())
                cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
        KeptTimesReporter::ReportRuns(runs);
    }
};

// Rebuilds the name the benchmark library composes from the arguments and the two timing options.
// Case 2 on 4 threads in round 0 is "threads/2/4/0/process_time/real_time". It must change along
// with the registration in main, or the lookups find nothing and read 0.
std::string nameOf(size_t c, int threads, int round)
{
    return "threads/" + std::to_string(c) + "/" + std::to_string(threads) + "/" + std::to_string(round) +
           "/process_time/real_time";
}

// Averages the middle two for an even count: 1, 2, 4, 8 gives 3. The vector must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Per case, for each thread count, the median over the rounds of t(1) / t(threads).
void printRatios(std::map<std::string, double> &t, size_t c, bool inverse)
{
    for (int threads : threadCounts) {
        std::vector<double> up;
        for (int round = 0; round < rounds; ++round) {
            // Both times come from the same round, so drift between rounds largely cancels. Real
            // times of 80 ms on one thread and 25 ms on four give 3.20x. CPU time is inverted to
            // show the cost: 80 ms against 100 ms gives 1.25x.
            const double ratio = t[nameOf(c, 1, round)] / t[nameOf(c, threads, round)];
            up.push_back(inverse ? 1 / ratio : ratio);
        }
        std::printf(" %7.2fx", median(up));
    }
}

void printSpeedUps(std::map<std::string, double> &t, std::map<std::string, double> &cpu)
{
    std::printf("\nmedians of %d rounds, %u cores\n%-24s %10s", rounds, std::thread::hardware_concurrency(), "case",
                "1 thread");
    for (int threads : threadCounts)
        std::printf(" %7dx", threads);
    std::printf("   CPU");
    for (int threads : threadCounts)
        std::printf(" %7dx", threads);
    std::printf("\n");
    for (size_t c = 0; c < cases.size(); ++c) {
        std::vector<double> one;
        for (int round = 0; round < rounds; ++round)
            one.push_back(t[nameOf(c, 1, round)]);
        std::printf("%-24s %8.1fms", cases[c].name, median(one));
        printRatios(t, c, false);
        std::printf("   CPU");
        printRatios(cpu, c, true);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char **argv)
{
    cases.push_back({"S 1:100, K = 4", 100, 4, false, false, {}, {}, {}, {}});
    cases.push_back({"S 1:30, K = 8", 30, 8, false, false, {}, {}, {}, {}});
    cases.push_back({"P 1:100, K = 4", 100, 4, false, true, {}, {}, {}, {}});
    cases.push_back({"P 1:30, K = 8", 30, 8, false, true, {}, {}, {}, {}});
    cases.push_back({"P 100:-1:1, K = 4", 100, 4, true, true, {}, {}, {}, {}});
    for (Case &c : cases)
        prepare(c);
    // The library runs benchmarks in the order they are registered, so with rounds outermost the
    // thread counts of one case run next to each other within each round.
    for (int round = 0; round < rounds; ++round)
        for (size_t c = 0; c < cases.size(); ++c)
            for (int threads : threadCounts)
                benchmark::RegisterBenchmark("threads", runCase)
                    ->Args({static_cast<int64_t>(c), threads, round})
                    ->Unit(benchmark::kMillisecond)
                    ->MeasureProcessCPUTime()
                    ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    CpuTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSpeedUps(reporter.time, reporter.cpu);
    benchmark::Shutdown();
}
