// The lattice's kernels at the setting beside Calvetta's on the same
// number of items, in one run, medians of 5 interleaved rounds: a grid 512
// wide, 3 colours of unequal shares, colour terms, n items in cell order,
// against Calvetta's kernel on cells 1..n of its 4-wide grid. Printed: each
// median and its ratio to Calvetta's. Usage: bench_lattice_targets [n] [threads].
#include "fit/block_sandwich.h"
#include "fit/lattice_bootstrap.h"
#include "scoring/color_likelihood.h"
#include "fit/lattice_fit.h"
#include "census/lattice_loglik.h"
#include "sampler/lattice_sampler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Pairs malloc with the free that must release its blocks. A request for zero bytes is raised to
// one, because malloc(0) may return null, which could not be told apart from running out of
// memory.
Scratch heapScratch()
{
    return {[](size_t bytes, const char *) { return std::malloc(bytes > 0 ? bytes : 1); }, std::free};
}

double seconds(const std::function<void()> &run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes its argument by value, so sorting leaves the caller's rounds in the order they were
// measured. The element at size / 2 is the middle one for an odd count (index 2 of 5) and the
// upper of the middle two for an even count; the vector must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    const int64_t n = argc > 1 ? std::atoll(argv[1]) : 10000000;
    const int threads = argc > 2 ? std::atoi(argv[2]) : 8;
    std::mt19937_64 g(1);
    std::vector<double> locations(static_cast<size_t>(n)), colors(static_cast<size_t>(n)),
        defaultColors(static_cast<size_t>(n)), p(static_cast<size_t>(n));
    std::discrete_distribution<int> share{0.6, 0.3, 0.1};
    std::uniform_int_distribution<int> seven(1, 7);
    // Cells are counted from 1. The discrete distribution gives 0, 1 or 2, so 1 is added to get
    // colours 1 to 3; the default colours are drawn as 1 to 7 already.
    for (int64_t s = 0; s < n; ++s) {
        locations[s] = static_cast<double>(s + 1);
        colors[s] = share(g) + 1;
        defaultColors[s] = seven(g);
    }
    const Workers workers{threads, nullptr};
    const Scratch scratch = heapScratch();
    const LatticeModel model{512, 3, true};
    LatticeParams params{};
    params.theta[0] = 0.4, params.theta[1] = 0.5, params.theta[2] = -0.5, params.theta[3] = -1.2;
    std::vector<uint8_t> drawn(static_cast<size_t>(n));
    // Shared by the fit row, the census below and the sandwich row. The fit row takes its census
    // from the same input in each round, so the sandwich row still finds the codes that belong to
    // its scores.
    std::vector<uint32_t> codes(static_cast<size_t>(n));

    struct Row {
        std::string name;
        std::function<void()> run;
        std::vector<double> times;
    };
    // The order of the rows matters: the summary at the end reads rows 0, 2, 3, 6 and 7 by
    // position, so a row inserted earlier shifts them. The closures hold references to the locals
    // of main, which must outlive the rounds.
    std::vector<Row> rows;
    rows.push_back({"Calvetta (4 wide, 7 colours)", [&] {
                        colorLikelihood({0.45, 0.8, n, locations.data(), defaultColors.data(), p.data(), workers}, scratch);
                    }, {}});
    rows.push_back({"LogLik (512 wide, 3 colours, terms)", [&] {
                        latticeLogLik({model, params, n, locations.data(), colors.data(), nullptr, workers}, scratch);
                    }, {}});
    rows.push_back({"sampler, 1 sweep + setup", [&] {
                        sampleLattice({model, params, n, locations.data(), colors.data(), 1, 1, 0, drawn.data()},
                                      workers, scratch);
                    }, {}});
    // Differs from the row before in the number of sweeps alone, so that the difference of the two
    // is the time of ten sweeps.
    rows.push_back({"sampler, 11 sweeps + setup", [&] {
                        sampleLattice({model, params, n, locations.data(), colors.data(), 11, 1, 0, drawn.data()},
                                      workers, scratch);
                    }, {}});
    rows.push_back({"fit (census and Newton)", [&] {
                        const LatticeCensus census = takeLatticeCensus(
                            model, {n, locations.data(), colors.data(), nullptr}, scratch, codes.data(), workers);
                        const double start[4] = {0, 0, 0, 0};
                        fitLattice(model, census, start, {1e-12, 100});
                    }, {}});
    // Taken once outside the timed closures, so that the sandwich row measures blockMeat alone. It
    // has to come before the rounds, since scores and codes are both read there.
    LatticeCensus census =
        takeLatticeCensus(model, {n, locations.data(), colors.data(), nullptr}, scratch, codes.data(), workers);
    const std::vector<double> scores = codeScores(model, params, census);
    rows.push_back({"sandwich (given the census)", [&] {
                        blockMeat(SandwichTask{model, n, locations.data(), nullptr, scores.data(), 4}, codes.data(),
                                  workers, scratch);
                    }, {}});
    // A bootstrap replicate at 10^6 items (the first 10^6 cells, a field drawn
    // at the parameters): 20 steps of a cluster update and a sweep, then the
    // fit and the field's statistics.
    const int64_t m = std::min<int64_t>(n, 1000000);
    std::vector<uint8_t> simulated(static_cast<size_t>(m));
    sampleLattice({model, params, m, locations.data(), colors.data(), 100, 3, 0, simulated.data()}, workers, scratch);
    // The sampler writes its colours as bytes while the census and the bootstrap read doubles,
    // hence the widened copy.
    std::vector<double> field(simulated.begin(), simulated.end());
    std::vector<uint32_t> smallCodes(static_cast<size_t>(m));
    const LatticeCensus smallCensus =
        takeLatticeCensus(model, {m, locations.data(), field.data(), nullptr}, scratch, smallCodes.data(), workers);
    const double zero[4] = {0, 0, 0, 0};
    const LatticeFit smallFit = fitLattice(model, smallCensus, zero, {1e-12, 100});
    const FieldCheckWalk walk(model, m, locations.data(), field.data(), scratch);
    // b is captured by value because it ends with its loop iteration, long before the closure
    // runs; the rest is captured by reference.
    for (int64_t b : {1, 6})
        rows.push_back({"bootstrap, " + std::to_string(b) + " replicates at " + std::to_string(m), [&, b] {
                            latticeBootstrap({model, &smallFit, m, locations.data(), field.data(), b, 20, 1,
                                              {1e-12, 100}, &walk, {}},
                                             workers, scratch);
                        }, {}});
    // Rounds form the outer loop, so a slow drift in the machine's speed falls on all rows alike
    // instead of on the last ones.
    for (int round = 0; round < 5; ++round)
        for (Row &r : rows)
            r.times.push_back(seconds(r.run));
    const double base = median(rows[0].times);
    std::printf("n = %lld, %d threads, medians of 5\n", static_cast<long long>(n), threads);
    for (const Row &r : rows)
        std::printf("%-40s %9.1f ms  %6.2fx Calvetta\n", r.name.c_str(), 1e3 * median(r.times), median(r.times) / base);
    // The setup common to both rows cancels. If 1 sweep takes 300 ms and 11 take 800 ms, one sweep
    // is (800 - 300) / 10 = 50 ms.
    const double sweep = (median(rows[3].times) - median(rows[2].times)) / 10;
    std::printf("%-40s %9.1f ms  %6.2fx Calvetta\n", "sampler, one sweep", 1e3 * sweep, sweep / base);
    // Rows 7 and 6 run 6 replicates and 1, so their difference is five replicates without the cost
    // paid once per call.
    const double replicate = (median(rows[7].times) - median(rows[6].times)) / 5;
    std::printf("%-40s %9.1f ms\n", "bootstrap, one replicate", 1e3 * replicate);
    return 0;
}
