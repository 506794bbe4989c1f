// The bootstrap's chain (field_bootstrap.h): how fast it forgets its start,
// and what a step costs.
//
// Memory: from each of 200 exact draws of a strip of 5000 rows
// (strip_exact_model.h), 40 steps of the chain, each a cluster update
// (where a weight is positive) and a Gibbs sweep, at weights from weak to
// strong, one negative too; the correlation over the draws of the agreeing
// vertical and horizontal pairs with those 1, 5, 10, 20 and 40 steps later,
// beside the same for Gibbs sweeps alone. (The autocorrelation along one
// chain would hide what sweeps keep: a run of 3000 sweeps at (2, 2) barely
// moves the boundaries between runs of one colour, whose number carries
// most of the spread of a fit.) Time: one step at 10^6 items, cluster
// update and sweep apart, on 1, 2, 4 and 8 threads, best of 5 rounds.
#include "sampler/cluster_update.h"
#include "sampler/field_sampler.h"
#include "strip_exact_model.h"

#include "kept_times.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

Scratch heapScratch()
{
    return {[](size_t bytes, const char *) { return std::malloc(bytes > 0 ? bytes : 1); }, std::free};
}

struct Chain {
    FieldChain chain;
    ClusterSpace clusters;
};

Chain startAt(double bv, double bh, const std::vector<double> &locations, const std::vector<double> &colors)
{
    Chain c{startChain(bv, bh, static_cast<int64_t>(locations.size()), locations.data(), colors.data(), heapScratch()),
            {}};
    c.clusters = startClusterSpace(c.chain, heapScratch());
    return c;
}

void release(Chain *c)
{
    releaseClusterSpace(&c->clusters, heapScratch());
    releaseChain(&c->chain, heapScratch());
}

void step(Chain *c, uint64_t t, bool clusters, const Workers &workers)
{
    if (clusters && (c->chain.betaV > 0 || c->chain.betaH > 0))
        clusterUpdate(&c->chain, &c->clusters, 1000 + t, workers);
    runChainSweeps(&c->chain, 7, t, 1, workers);
}

// Agreeing vertical and horizontal pairs of a strip in input order.
void agreements(const Chain &c, int64_t n, std::vector<uint8_t> &drawn, double *av, double *ah)
{
    chainColors(c.chain, drawn.data());
    int64_t v = 0, h = 0;
    for (int64_t s = 0; s < n; ++s) {
        v += s + 4 < n && drawn[s] == drawn[s + 4];
        h += s % 4 != 3 && drawn[s] == drawn[s + 1];
    }
    *av = static_cast<double>(v);
    *ah = static_cast<double>(h);
}

double correlation(const std::vector<double> &x, const std::vector<double> &y)
{
    double mx = 0, my = 0, sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        mx += x[i] / static_cast<double>(x.size());
        my += y[i] / static_cast<double>(y.size());
    }
    for (size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxy / std::sqrt(sxx * syy);
}

// Over many exact fields, the correlation of each field's agreeing pairs
// with those of the chain's state after t steps from it: what a replicate
// keeps of the observed field it starts at.
void printMemory()
{
    const int rows = 5000, fields = 200;
    const int64_t n = 4 * rows;
    const int lags[] = {1, 5, 10, 20, 40};
    std::vector<double> locations(static_cast<size_t>(n));
    for (int64_t s = 0; s < n; ++s)
        locations[static_cast<size_t>(s)] = static_cast<double>(s + 1);
    const double weights[][2] = {{0.45, 0.8}, {1.5, 1.5}, {2, 2},    {2.5, 2.5},  {4, 4},
                                 {3, 0.3},    {0.3, 3},   {3, -0.5}, {-0.5, 3},   {5, -1}};
    Workers workers;
    workers.threads = 4;
    std::printf("\nThe chain's memory of its start: over %d exact strips of %d rows, the correlation of the agreeing "
                "pairs with those after t steps\n%-14s %-9s %-32s %-32s\n",
                fields, rows, "weights", "steps", "vertical: t = 1 5 10 20 40", "horizontal: t = 1 5 10 20 40");
    std::mt19937_64 random(20250105);
    for (const auto &w : weights) {
        const strip_exact_model::Strip strip(w[0], w[1], rows);
        std::vector<std::vector<double>> starts;
        for (int f = 0; f < fields; ++f)
            starts.push_back(strip.draw(random));
        for (bool clusters : {true, false}) {
            std::vector<double> av[6], ah[6];  // [0]: the start, then each lag
            for (const std::vector<double> &start : starts) {
                Chain c = startAt(w[0], w[1], locations, start);
                std::vector<uint8_t> drawn(static_cast<size_t>(n));
                double v, h;
                agreements(c, n, drawn, &v, &h);
                av[0].push_back(v);
                ah[0].push_back(h);
                for (int t = 0, next = 0; t < 40; ++t) {
                    step(&c, static_cast<uint64_t>(t) + 1000 * av[0].size(), clusters, workers);
                    if (t + 1 == lags[next]) {
                        agreements(c, n, drawn, &v, &h);
                        av[next + 1].push_back(v);
                        ah[next + 1].push_back(h);
                        ++next;
                    }
                }
                release(&c);
            }
            std::printf("(%5.2f, %5.2f) %-9s", w[0], w[1], clusters ? "clusters" : "sweeps");
            for (int k = 1; k <= 5; ++k)
                std::printf(" %5.2f", correlation(av[0], av[k]));
            std::printf("      ");
            for (int k = 1; k <= 5; ++k)
                std::printf(" %5.2f", correlation(ah[0], ah[k]));
            std::printf("\n");
        }
    }
}

const int64_t timedItems = 1000000;

// Exact strips of 5000 rows end to end.
const std::vector<double> &timedColors(double bv, double bh)
{
    static std::map<std::pair<double, double>, std::vector<double>> made;
    std::vector<double> &colors = made[{bv, bh}];
    if (colors.empty()) {
        const strip_exact_model::Strip strip(bv, bh, 5000);
        std::mt19937_64 random(3);
        while (static_cast<int64_t>(colors.size()) < timedItems) {
            const std::vector<double> one = strip.draw(random);
            colors.insert(colors.end(), one.begin(), one.end());
        }
    }
    return colors;
}

void timedStep(benchmark::State &state)
{
    const double bv = state.range(0) / 100.0, bh = state.range(1) / 100.0;
    const bool clusters = state.range(2) == 1;
    Workers workers;
    workers.threads = static_cast<int>(state.range(3));
    std::vector<double> locations(static_cast<size_t>(timedItems));
    for (int64_t s = 0; s < timedItems; ++s)
        locations[static_cast<size_t>(s)] = static_cast<double>(s + 1);
    Chain c = startAt(bv, bh, locations, timedColors(bv, bh));
    ThreadTeam team;
    workers.team = &team;
    uint64_t t = 0;
    for (auto _ : state) {
        if (clusters)
            clusterUpdate(&c.chain, &c.clusters, t, workers);
        else
            runChainSweeps(&c.chain, 7, t, 1, workers);
        ++t;
    }
    release(&c);
}

const int threadCounts[] = {1, 2, 4, 8};
const int rounds = 5;
const int64_t timedWeights[][2] = {{200, 200}, {45, 80}};

void registerAll()
{
    for (int round = 0; round < rounds; ++round)
        for (const auto &w : timedWeights)
            for (int threads : threadCounts)
                for (int clusters : {1, 0})
                    benchmark::RegisterBenchmark(clusters ? "cluster" : "sweep", timedStep)
                        ->Args({w[0], w[1], clusters, threads, round})
                        ->Unit(benchmark::kMillisecond);
}

double best(std::map<std::string, double> &t, const std::string &name)
{
    double least = 1e300;
    for (int round = 0; round < rounds; ++round)
        least = std::min(least, t[name + "/" + std::to_string(round)]);
    return least;
}

void printTimes(std::map<std::string, double> &t)
{
    std::printf("\nOne step of the chain at %lld items, best of %d rounds\n%-13s %8s %12s %10s %10s\n",
                static_cast<long long>(timedItems), rounds, "weights", "threads", "cluster ms", "sweep ms", "step ms");
    for (const auto &w : timedWeights)
        for (int threads : threadCounts) {
            const std::string at = "/" + std::to_string(w[0]) + "/" + std::to_string(w[1]);
            const double cluster = best(t, "cluster" + at + "/1/" + std::to_string(threads));
            const double sweep = best(t, "sweep" + at + "/0/" + std::to_string(threads));
            std::printf("(%4.2f, %4.2f) %8d %12.2f %10.2f %10.2f\n", w[0] / 100.0, w[1] / 100.0, threads, cluster,
                        sweep, cluster + sweep);
        }
}

}  // namespace

int main(int argc, char **argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    KeptTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTimes(reporter.time);
    printMemory();
    benchmark::Shutdown();
    return 0;
}
