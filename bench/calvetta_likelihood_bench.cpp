// The module's likelihood beside the plain 7 n n model, in one run, on grids
// like the users' (mostly one item per cell, some crowded cells, items in no
// particular order), then the ratios. Also the direct pass beside the index
// for a few items, which sets where the module switches between them.
#include "calvetta_model.h"
#include "color_likelihood.h"
#include "score_items.h"

#include "kept_times.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct Grid {
    std::vector<double> locations, colors;
    std::vector<double> p;
};

// About 95% of the items on cells of their own, the rest piled onto a few
// cells (up to a dozen items each), shuffled.
Grid realisticGrid(int64_t n)
{
    std::mt19937_64 g(static_cast<uint64_t>(n));
    Grid grid;
    const int64_t single = n - n / 20;
    for (int64_t i = 0; i < single; ++i)
        grid.locations.push_back(static_cast<double>(i + 1));
    std::uniform_int_distribution<int64_t> anyCell(1, single);
    while (static_cast<int64_t>(grid.locations.size()) < n) {
        const double crowded = static_cast<double>(anyCell(g));
        for (int k = 0; k < 12 && static_cast<int64_t>(grid.locations.size()) < n; ++k)
            grid.locations.push_back(crowded);
    }
    std::shuffle(grid.locations.begin(), grid.locations.end(), g);
    std::uniform_int_distribution<int> color(1, 7);
    for (int64_t i = 0; i < n; ++i)
        grid.colors.push_back(color(g));
    grid.p.resize(static_cast<size_t>(n));
    return grid;
}

const double betaV = 0.4, betaH = -0.3;

void moduleLikelihood(benchmark::State &state)
{
    Grid grid = realisticGrid(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(colorLikelihood(betaV, betaH, state.range(0), grid.locations.data(),
                                                 grid.colors.data(), grid.p.data()));
}

void modelLikelihood(benchmark::State &state)
{
    Grid grid = realisticGrid(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(calvetta_model::likelihood(betaV, betaH, state.range(0), grid.locations.data(),
                                                            grid.colors.data(), grid.p.data()));
}

template <void (*Score)(double, double, int64_t, const double *, const double *, double *)>
void scorePath(benchmark::State &state)
{
    Grid grid = realisticGrid(state.range(0));
    for (auto _ : state) {
        Score(betaV, betaH, state.range(0), grid.locations.data(), grid.colors.data(), grid.p.data());
        benchmark::DoNotOptimize(grid.p.data());
    }
}

BENCHMARK(moduleLikelihood)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(modelLikelihood)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(scorePath, scoreItemsDirect)->DenseRange(2, 12, 2)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(scorePath, scoreItemsIndexed)->DenseRange(2, 12, 2)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void printRatios(std::map<std::string, double> &t)
{
    for (const char *n : {"1000", "10000"})
        std::printf("model / module at n = %s: %.0fx\n", n,
                    t[std::string("modelLikelihood/") + n] / t[std::string("moduleLikelihood/") + n]);
    std::printf("module n = 1e5 / n = 1e4: %.1fx\n", t["moduleLikelihood/100000"] / t["moduleLikelihood/10000"]);
    std::printf("module n = 1e6 / n = 1e5: %.1fx\n", t["moduleLikelihood/1000000"] / t["moduleLikelihood/100000"]);
    for (const char *n : {"2", "4", "6", "8", "10", "12", "16", "32"})
        std::printf("direct / indexed at n = %s: %.2f\n", n,
                    t[std::string("scorePath<scoreItemsDirect>/") + n] /
                        t[std::string("scorePath<scoreItemsIndexed>/") + n]);
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    KeptTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter.time);
    benchmark::Shutdown();
}
