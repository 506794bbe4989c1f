// The module's likelihood beside a streaming floor and beside the plain
// 7 n n model, in one run, on grids like the users' (mostly one item per
// cell, some crowded cells), shuffled and sorted by location, and on a
// sparse grid that the sort serves; then the ratios. Also the direct pass
// beside the index for a few items, which sets where the module switches
// between them. With --threads instead: the module at 10^7 items on 1, 2,
// 4 and 8 threads side by side, and the speed-ups, beside a streaming
// floor on as many threads: the memory's own limit.
#include "calvetta_model.h"
#include "scoring/color_likelihood.h"
#include "cells/grid_rounding.h"
#include "scoring/score_direct.h"
#include "host_scratch.h"

#include "kept_times.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Grid {
    std::vector<double> locations, colors;
    std::vector<double> p;
};

enum Kind { shuffled, sorted, sparse };

// About 95% of the items on cells of their own, the rest piled onto a few
// cells (up to a dozen items each), shuffled or sorted by location; or the
// same shuffled with every cell number times 5, which the table does not
// serve.
Grid realisticGrid(int64_t n, int kind)
{
    std::mt19937_64 g(static_cast<uint64_t>(n));
    Grid grid;
    const int64_t single = n - n / 20;
    const double spread = kind == sparse ? 5.0 : 1.0;
    for (int64_t i = 0; i < single; ++i)
        grid.locations.push_back(static_cast<double>(i + 1));
    std::uniform_int_distribution<int64_t> anyCell(1, single);
    while (static_cast<int64_t>(grid.locations.size()) < n) {
        const double crowded = static_cast<double>(anyCell(g));
        for (int k = 0; k < 12 && static_cast<int64_t>(grid.locations.size()) < n; ++k)
            grid.locations.push_back(crowded);
    }
    for (double &x : grid.locations)
        x *= spread;
    if (kind == sorted)
        std::sort(grid.locations.begin(), grid.locations.end());
    else
        std::shuffle(grid.locations.begin(), grid.locations.end(), g);
    std::uniform_int_distribution<int> color(1, 7);
    for (int64_t i = 0; i < n; ++i)
        grid.colors.push_back(color(g));
    grid.p.resize(static_cast<size_t>(n));
    return grid;
}

const double betaV = 0.4, betaH = -0.3;

// What any pass over the items pays: both inputs read and rounded, a value
// looked up, P written and one log taken per item.
double streamingFloor(int64_t n, const double *locations, const double *colors, double *p)
{
    static const double share[8] = {0.11, 0.13, 0.17, 0.19, 0.23, 0.29, 0.31, 0.37};
    double logTotal = 0.0;
    for (int64_t s = 0; s < n; ++s) {
        const int32_t cell = addHalfTruncate(locations[s]), color = addHalfTruncate(colors[s]);
        p[s] = share[static_cast<uint32_t>(cell ^ color) & 7];
        logTotal += std::log(p[s]);
    }
    return std::exp(logTotal);
}

using Likelihood = double (*)(int64_t, const double *, const double *, double *);

double moduleCall(int64_t n, const double *locations, const double *colors, double *p)
{
    return colorLikelihood({betaV, betaH, n, locations, colors, p}, hostScratch());
}

double modelCall(int64_t n, const double *locations, const double *colors, double *p)
{
    return calvetta_model::likelihood(betaV, betaH, n, locations, colors, p);
}

// Each grid is made once: the rounds below come back to it.
const Grid &gridFor(int64_t n, int kind)
{
    static std::map<std::pair<int64_t, int>, Grid> made;
    auto found = made.find({n, kind});
    if (found == made.end())
        found = made.emplace(std::make_pair(n, kind), realisticGrid(n, kind)).first;
    return found->second;
}

// range(0) is n, range(1) the Kind of grid (range(2), if any, the round).
template <Likelihood Run>
void onGrid(benchmark::State &state)
{
    const Grid &grid = gridFor(state.range(0), static_cast<int>(state.range(1)));
    std::vector<double> p(grid.p.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(Run(state.range(0), grid.locations.data(), grid.colors.data(), p.data()));
}

// The memory's own limit on threads: both inputs read and rounded and P
// written, in blocks of items on the threads, with no log (their sum is
// one thread's).
const int64_t floorBlock = int64_t{1} << 18;

void threadedStreamingFloor(int64_t n, const double *locations, const double *colors, double *p,
                            const Workers &workers)
{
    static const double share[8] = {0.11, 0.13, 0.17, 0.19, 0.23, 0.29, 0.31, 0.37};
    const int64_t blocks = (n + floorBlock - 1) / floorBlock;
    runTasks(workers, threadsFor(workers, blocks, n * 8), blocks, [&](int64_t b, int) {
        for (int64_t s = b * floorBlock; s < std::min(n, (b + 1) * floorBlock); ++s)
            p[s] = share[static_cast<uint32_t>(addHalfTruncate(locations[s]) ^ addHalfTruncate(colors[s])) & 7];
    });
}

// The floor's row in the threads table: it runs on the shuffled grid.
const int floorKind = 3;

// The CPU time of the whole process, every thread's, user and system.
double processCpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Each threaded case's CPU seconds a call, by its name's arguments.
std::map<std::string, double> cpuPerCall;

// range(0) n, range(1) the Kind or floorKind, range(2) the threads (range(3) the round).
void onGridThreaded(benchmark::State &state)
{
    const int kind = static_cast<int>(state.range(1));
    const Grid &grid = gridFor(state.range(0), kind == floorKind ? shuffled : kind);
    std::vector<double> p(grid.p.size());
    const Workers workers{static_cast<int>(state.range(2)), nullptr};
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        if (kind == floorKind)
            threadedStreamingFloor(state.range(0), grid.locations.data(), grid.colors.data(), p.data(), workers);
        else
            benchmark::DoNotOptimize(colorLikelihood(
                {betaV, betaH, state.range(0), grid.locations.data(), grid.colors.data(), p.data(), workers},
                hostScratch()));
        benchmark::DoNotOptimize(p.data());
    }
    const std::string key = std::to_string(state.range(0)) + "/" + std::to_string(kind) + "/" +
                            std::to_string(state.range(2)) + "/" + std::to_string(state.range(3));
    cpuPerCall[key] = (processCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
}

template <double (*Score)(const ScoringTask &, Scratch)>
void scorePath(benchmark::State &state)
{
    Grid grid = realisticGrid(state.range(0), shuffled);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Score({betaV, betaH, state.range(0), grid.locations.data(), grid.colors.data(), grid.p.data()},
                  hostScratch()));
}

double direct(const ScoringTask &task, Scratch) { return scoreItemsDirect(task); }

const int64_t sizes[] = {10000, 100000, 1000000, 10000000};
const char *const kindNames[] = {"shuffled", "sorted by location", "sparse (cells 5 apart), shuffled: the sort"};

size_t sizesOf(int kind) { return kind == sparse ? 3 : 4; }

// Kept by the median of five runs: the machine is shared.
template <typename Registered>
Registered *repeated(Registered *b, benchmark::TimeUnit unit)
{
    return b->Repetitions(5)->ReportAggregatesOnly(true)->Unit(unit);
}

// Each round measures every size and kind once, floor and module side by
// side, so that a ratio or a growth taken within one round sees one load on
// this shared machine; the figures printed are medians over the rounds.
const int rounds = 5;

void registerPairs()
{
    for (int round = 0; round < rounds; ++round)
        for (int kind : {shuffled, sorted, sparse})
            for (size_t i = 0; i < sizesOf(kind); ++i)
                for (auto run : {std::make_pair("onGrid<streamingFloor>", onGrid<streamingFloor>),
                                 std::make_pair("onGrid<moduleCall>", onGrid<moduleCall>)})
                    benchmark::RegisterBenchmark(run.first, run.second)
                        ->Args({sizes[i], kind, round})
                        ->Unit(benchmark::kMillisecond);
}

const int fewItems[] = {2, 4, 6, 8, 10, 12, 16, 20, 24, 28, 32, 48, 64};

// The direct pass and the index alternate too: they differ by less than the
// load on the machine changes.
void registerFew()
{
    for (int n : fewItems) {
        repeated(benchmark::RegisterBenchmark("scorePath<scoreItemsDirect>", scorePath<direct>),
                 benchmark::kMicrosecond)
            ->Arg(n);
        repeated(benchmark::RegisterBenchmark("scorePath<scoreItemsIndexed>", scorePath<scoreItemsIndexed>),
                 benchmark::kMicrosecond)
            ->Arg(n);
    }
}

BENCHMARK_TEMPLATE(onGrid, moduleCall)->Args({1000, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(onGrid, modelCall)->Args({1000, 0})->Args({10000, 0})->Unit(benchmark::kMillisecond);

std::string on(const char *run, int64_t n, int kind)
{
    return std::string("onGrid<") + run + ">/" + std::to_string(n) + "/" + std::to_string(kind);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The median over the rounds of f(round).
template <typename Of>
double overRounds(Of f)
{
    std::vector<double> v;
    for (int round = 0; round < rounds; ++round)
        v.push_back(f("/" + std::to_string(round)));
    return median(v);
}

// Growth is over the time at a tenth of the items, floor's and module's,
// each ratio taken within a round.
void printFloorRatios(std::map<std::string, double> &t)
{
    std::printf("\nmedians of %d rounds\n%10s %12s %12s %13s %13s %13s\n", rounds, "n", "floor ms", "module ms",
                "module/floor", "floor growth", "module growth");
    for (int kind : {shuffled, sorted, sparse}) {
        std::printf("%s\n", kindNames[kind]);
        for (size_t i = 0; i < sizesOf(kind); ++i) {
            const std::string floor = on("streamingFloor", sizes[i], kind), module = on("moduleCall", sizes[i], kind);
            const std::string floorBefore = i ? on("streamingFloor", sizes[i - 1], kind) : floor;
            const std::string moduleBefore = i ? on("moduleCall", sizes[i - 1], kind) : module;
            std::printf("%10lld %12.3f %12.3f %12.2fx %12.1fx %12.1fx\n", static_cast<long long>(sizes[i]),
                        overRounds([&](const std::string &r) { return t[floor + r]; }),
                        overRounds([&](const std::string &r) { return t[module + r]; }),
                        overRounds([&](const std::string &r) { return t[module + r] / t[floor + r]; }),
                        i ? overRounds([&](const std::string &r) { return t[floor + r] / t[floorBefore + r]; }) : 0.0,
                        i ? overRounds([&](const std::string &r) { return t[module + r] / t[moduleBefore + r]; }) : 0.0);
        }
    }
}

void printRatios(std::map<std::string, double> &t)
{
    printFloorRatios(t);
    // The module's row is in microseconds, the model's in milliseconds.
    const double model3 = t[on("modelCall", 1000, 0)], module3 = t[on("moduleCall", 1000, 0)];
    std::printf("model / module at n = 1000: %.0fx\n", 1000 * model3 / module3);
    const std::string module4 = on("moduleCall", 10000, 0);
    std::printf("model / module at n = 10000: %.0fx\n",
                t[on("modelCall", 10000, 0)] / overRounds([&](const std::string &r) { return t[module4 + r]; }));
    for (int n : fewItems)
        std::printf("direct / indexed at n = %d: %.2f\n", n,
                    t["scorePath<scoreItemsDirect>/" + std::to_string(n)] /
                        t["scorePath<scoreItemsIndexed>/" + std::to_string(n)]);
}

// 1, 2, 4 and 8, and on fewer than 8 cores the cores too: the speed-up
// there is held to 0.6 of them.
std::vector<int> threadCounts()
{
    std::vector<int> counts{1, 2, 4, 8};
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    if (cores > 1 && cores < 8 && cores != 2 && cores != 4)
        counts.insert(std::upper_bound(counts.begin(), counts.end(), cores), cores);
    return counts;
}

const int64_t threadedItems = 10000000;

void registerThreaded()
{
    for (int round = 0; round < rounds; ++round)
        for (int kind : {floorKind, int{shuffled}, int{sorted}, int{sparse}})
            for (int threads : threadCounts())
                benchmark::RegisterBenchmark("threaded", onGridThreaded)
                    ->Args({threadedItems, kind, threads, round})
                    ->Unit(benchmark::kMillisecond);
}

// Each speed-up, and the CPU time of the whole process on 8 threads over
// that on 1, is taken within a round, then the median over the rounds.
void printSpeedUps(std::map<std::string, double> &t)
{
    std::printf("\nn = %lld, medians of %d rounds, %u cores\n%-44s %10s", static_cast<long long>(threadedItems),
                rounds, std::thread::hardware_concurrency(), "grid", "1 thread");
    for (int threads : threadCounts())
        std::printf(" %7dx", threads);
    std::printf(" %10s\n", "CPU 8 / 1");
    for (int kind : {floorKind, int{shuffled}, int{sorted}, int{sparse}}) {
        const auto name = [&](int threads, const std::string &round) {
            return "threaded/" + std::to_string(threadedItems) + "/" + std::to_string(kind) + "/" +
                   std::to_string(threads) + round;
        };
        std::printf("%-44s %8.1fms", kind == floorKind ? "streaming floor, no log (shuffled)" : kindNames[kind],
                    overRounds([&](const std::string &r) { return t[name(1, r)]; }));
        for (int threads : threadCounts())
            std::printf(" %7.2fx", overRounds([&](const std::string &r) { return t[name(1, r)] / t[name(threads, r)]; }));
        const auto cpu = [&](int threads, const std::string &r) {
            return cpuPerCall[std::to_string(threadedItems) + "/" + std::to_string(kind) + "/" +
                              std::to_string(threads) + r];
        };
        std::printf(" %9.2fx\n", overRounds([&](const std::string &r) { return cpu(8, r) / cpu(1, r); }));
    }
}

bool takeFlag(int &argc, char **argv, const char *flag)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) {
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            return true;
        }
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    const bool threaded = takeFlag(argc, argv, "--threads");
    if (threaded) {
        registerThreaded();
    } else {
        registerPairs();
        registerFew();
    }
    benchmark::Initialize(&argc, argv);
    KeptTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (threaded)
        printSpeedUps(reporter.time);
    else
        printRatios(reporter.time);
    benchmark::Shutdown();
}
