// One sweep of the sampler beside one Calvetta call on the same items and
// the same threads, in one run, on a grid like the users' (mostly one item
// per cell, some crowded cells, shuffled), on 1, 2, 4 and 8 threads. A
// sweep's time is the difference of 21 sweeps and 1 over 20, so the sort
// and the classes, paid once a call, are apart (printed as setup).
#include "scoring/color_likelihood.h"
#include "sampler/field_sampler.h"
#include "host_scratch.h"

#include "kept_times.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Field {
    std::vector<double> locations, colors, p;
    std::vector<uint8_t> drawn;
};

// About 95% of the items on cells of their own, the rest piled a dozen to
// a cell, with one item in 50 off by 0.4 (a raw row), shuffled.
Field &field(int64_t n)
{
    static Field f;
    if (static_cast<int64_t>(f.locations.size()) == n)
        return f;
    std::mt19937_64 g(static_cast<uint64_t>(n));
    f = Field{};
    const int64_t single = n - n / 20;
    for (int64_t i = 0; i < single; ++i)
        f.locations.push_back(static_cast<double>(i + 1) + (i % 50 == 0 ? 0.4 : 0.0));
    std::uniform_int_distribution<int64_t> anyCell(1, single);
    while (static_cast<int64_t>(f.locations.size()) < n) {
        const double crowded = static_cast<double>(anyCell(g));
        for (int k = 0; k < 12 && static_cast<int64_t>(f.locations.size()) < n; ++k)
            f.locations.push_back(crowded);
    }
    std::shuffle(f.locations.begin(), f.locations.end(), g);
    std::uniform_int_distribution<int> color(1, 7);
    for (int64_t i = 0; i < n; ++i)
        f.colors.push_back(color(g));
    f.p.resize(static_cast<size_t>(n));
    f.drawn.resize(static_cast<size_t>(n));
    return f;
}

const double betaV = 0.45, betaH = 0.8;

Scratch heapScratch()
{
    return {[](size_t bytes, const char *) { return std::malloc(bytes > 0 ? bytes : 1); }, std::free};
}

void calvettaCall(benchmark::State &state)
{
    const int64_t n = state.range(0);
    Field &f = field(n);
    const Workers workers{static_cast<int>(state.range(1)), nullptr};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            colorLikelihood({betaV, betaH, n, f.locations.data(), f.colors.data(), f.p.data(), workers}, hostScratch()));
}

void sampleCall(benchmark::State &state)
{
    const int64_t n = state.range(0);
    Field &f = field(n);
    const Workers workers{static_cast<int>(state.range(1)), nullptr};
    const uint64_t sweeps = static_cast<uint64_t>(state.range(2));
    for (auto _ : state) {
        sampleField({betaV, betaH, n, f.locations.data(), f.colors.data(), sweeps, 1, f.drawn.data()}, workers,
                    heapScratch());
        benchmark::DoNotOptimize(f.drawn.data());
    }
}

const int threadCounts[] = {1, 2, 4, 8};
const int rounds = 5;

// Each round runs every benchmark once, one after another.
void registerAll(int64_t n)
{
    for (int round = 0; round < rounds; ++round)
        for (int threads : threadCounts) {
            benchmark::RegisterBenchmark("calvetta", calvettaCall)
                ->Args({n, threads, round})
                ->Unit(benchmark::kMillisecond);
            for (int sweeps : {1, 21})
                benchmark::RegisterBenchmark("sample", sampleCall)
                    ->Args({n, threads, sweeps, round})
                    ->Unit(benchmark::kMillisecond);
        }
}

// The best of the rounds of one benchmark, its name without the round.
double best(std::map<std::string, double> &t, const std::string &name)
{
    double least = 1e300;
    for (int round = 0; round < rounds; ++round)
        least = std::min(least, t[name + "/" + std::to_string(round)]);
    return least;
}

void printRatios(std::map<std::string, double> &t, int64_t n)
{
    std::printf("\nn = %lld, best of %d rounds, %u cores\n%8s %12s %10s %10s %15s %16s %16s\n",
                static_cast<long long>(n), rounds, std::thread::hardware_concurrency(), "threads", "Calvetta ms",
                "sweep ms", "setup ms", "sweep/Calvetta", "sweep speed-up", "Calvetta speed-up");
    double sweepOne = 0, calvettaOne = 0;
    for (int threads : threadCounts) {
        const std::string at = "/" + std::to_string(n) + "/" + std::to_string(threads);
        const double calvetta = best(t, "calvetta" + at);
        const double once = best(t, "sample" + at + "/1"), more = best(t, "sample" + at + "/21");
        const double sweep = (more - once) / 20;
        if (threads == 1)
            sweepOne = sweep, calvettaOne = calvetta;
        std::printf("%8d %12.3f %10.3f %10.3f %14.2fx %15.2fx %16.2fx\n", threads, calvetta, sweep, once - sweep,
                    sweep / calvetta, sweepOne / sweep, calvettaOne / calvetta);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const int64_t n = argc > 1 && argv[1][0] != '-' ? std::atoll(argv[1]) : 200000;
    registerAll(n);
    benchmark::Initialize(&argc, argv);
    KeptTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter.time, n);
    benchmark::Shutdown();
    return 0;
}
