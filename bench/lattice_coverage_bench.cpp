// How well a fit of the field model with colour terms can be checked: the
// bias of the estimates and how often the naive, sandwich and bootstrap 95%
// intervals cover the truth, over fields drawn exactly (a transfer matrix
// over the row states of a narrow strip, lattice_strip_model.h), for two
// settings. Each field is fitted as CalvettaFit fits it (model_fit.h: the
// census, Newton's method, the block sandwich, the bootstrap from the
// observed field with cluster updates). A coverage count out of F
// fields has a binomial spread of sqrt(0.95 0.05 / F), printed beside it.
// Usage: bench_lattice_coverage [fields] [replicates] [threads].
#include "fit/model_fit.h"
#include "lattice_strip_model.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

Scratch heapScratch()
{
    return {[](size_t bytes, const char *) { return std::malloc(bytes > 0 ? bytes : 1); }, std::free};
}

struct Setting {
    lattice_model::Lattice lattice;
    std::vector<double> truth;
    int64_t rows;
};

struct Tally {
    std::vector<double> sum, squares, naiveSe, sandwichSe, bootstrapSe;
    std::vector<int> naive, sandwich, bootstrap;
    int fields = 0, failed = 0;
    explicit Tally(int k)
        : sum(k), squares(k), naiveSe(k), sandwichSe(k), bootstrapSe(k), naive(k), sandwich(k), bootstrap(k)
    {
    }
};

const char *nameOf(int p)
{
    static const char *names[] = {"betaV", "betaH", "alpha_2", "alpha_3", "alpha_4", "alpha_5"};
    return names[p];
}

void run(const Setting &s, int fields, int64_t replicates, int threads)
{
    const LatticeModel model{s.lattice.width, s.lattice.colors, s.lattice.terms};
    const int k = s.lattice.parameters();
    const int64_t n = s.rows * s.lattice.width;
    const Scratch scratch = heapScratch();
    const Workers workers{threads, nullptr};
    const lattice_strip_model::Strip strip(s.lattice, lattice_model::Params{s.truth}, s.rows);
    std::vector<double> locations;
    for (int64_t x = 1; x <= n; ++x)
        locations.push_back(static_cast<double>(x));
    std::mt19937_64 g(20270105);
    Tally t(k);
    const auto started = std::chrono::steady_clock::now();
    for (int f = 0; f < fields; ++f) {
        const std::vector<double> colors = strip.draw(g);
        ModelFitTask task{model, n, locations.data(), colors.data(), {}, {1e-12, 100}, true, replicates, 20,
                          static_cast<uint64_t>(f), 0.95};
        task.census = task.sweeps = workers;
        const ModelFit result = fitModel(task, scratch);
        const LatticeFit &fit = result.fit;
        if (fit.end != FitEnd::converged) {
            ++t.failed;
            continue;
        }
        const double *v = result.sandwich.covariance;
        const LatticeBootstrapSummary &boot = result.bootstrap.summary;
        ++t.fields;
        for (int p = 0; p < k; ++p) {
            const double x = fit.params[p], truth = s.truth[static_cast<size_t>(p)], sandwichSe = std::sqrt(v[p + p * k]);
            t.sum[p] += x;
            t.squares[p] += x * x;
            t.naiveSe[p] += fit.se[p];
            t.sandwichSe[p] += sandwichSe;
            t.bootstrapSe[p] += boot.se[p];
            t.naive[p] += std::fabs(x - truth) <= 1.96 * fit.se[p];
            t.sandwich[p] += std::fabs(x - truth) <= 1.96 * sandwichSe;
            t.bootstrap[p] += boot.interval[0][p] <= truth && truth <= boot.interval[1][p];
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("\nw = %lld, q = %d, colour terms; %lld rows (%lld items); %d fields drawn exactly, %d not converged; "
                "bootstrap B = %lld, 20 steps; %.0f s\n",
                static_cast<long long>(s.lattice.width), s.lattice.colors, static_cast<long long>(s.rows),
                static_cast<long long>(n), t.fields, t.failed, static_cast<long long>(replicates), seconds);
    const double f = t.fields, spread = 100 * std::sqrt(0.95 * 0.05 / f);
    std::printf("%-8s %7s %18s %7s | %7s %8s %9s | %-23s (binomial spread %.1f%%)\n", "", "truth", "bias (+- its se)",
                "SD", "naive", "sandwich", "bootstrap", "coverage of 95%: naive, sandwich, bootstrap", spread);
    for (int p = 0; p < k; ++p) {
        const double mean = t.sum[p] / f, sd = std::sqrt((t.squares[p] - f * mean * mean) / (f - 1));
        std::printf("%-8s %7.3f %9.4f (%.4f) %7.4f | %7.4f %8.4f %9.4f | %5.1f%% %5.1f%% %5.1f%%\n", nameOf(p),
                    s.truth[static_cast<size_t>(p)], mean - s.truth[static_cast<size_t>(p)], sd / std::sqrt(f), sd,
                    t.naiveSe[p] / f, t.sandwichSe[p] / f, t.bootstrapSe[p] / f, 100 * t.naive[p] / f,
                    100 * t.sandwich[p] / f, 100 * t.bootstrap[p] / f);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const int fields = argc > 1 ? std::atoi(argv[1]) : 200;
    const int64_t replicates = argc > 2 ? std::atoll(argv[2]) : 100;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 8;
    std::printf("The fit's bias and the coverage of its 95%% intervals (bench_lattice_coverage %d %lld %d)\n", fields,
                static_cast<long long>(replicates), threads);
    run({{4, 3, true}, {0.5, 0.7, -0.4, -1.0}, 2500}, fields, replicates, threads);
    run({{5, 2, true}, {0.8, 0.4, -0.8}, 2000}, fields, replicates, threads);
    return 0;
}
