// The sites (sample_sites.h) keep the state: each site's color counts, and
// each sorted item's color. A site's items all have the same conditional, so
// its neighbours' counts are summed and weighed once for all of them; and
// since no site of a class neighbours another, a chunk of sites reads only
// sites of other classes and writes only its own: chunks of one class run
// on any threads in any order and give the same bits.
#include "field_sampler.h"

#include "color_weights.h"
#include "counter_random.h"
#include "sample_sites.h"
#include "update_classes.h"

#include <cmath>
#include <limits>

namespace {

using SiteCounts = int32_t[8];  // [color - 1]; the eighth pads to 32 bytes

struct Sampler {
    const SampleTask &task;
    const FieldSites &sites;
    const UpdateClasses &classes;
    SiteCounts *counts;
};

void addCounts(const SiteCounts &from, int32_t *to)
{
    for (int c = 0; c < 7; ++c)
        to[c] += from[c];
}

void neighborCounts(const Sampler &s, int64_t site, NeighborCounts *nc)
{
    *nc = NeighborCounts{};
    const SiteNeighbors &nb = s.sites.neighbors[site];
    for (int64_t j = nb.aboveBegin; j < nb.aboveEnd; ++j)
        addCounts(s.counts[j], nc->vertical);
    for (int64_t j = nb.belowBegin; j < nb.belowEnd; ++j)
        addCounts(s.counts[j], nc->vertical);
    if (nb.left >= 0)
        addCounts(s.counts[nb.left], nc->horizontal);
    if (nb.right >= 0)
        addCounts(s.counts[nb.right], nc->horizontal);
}

bool usable(const ColorWeights &w) { return w.total > 0.0 && w.total < std::numeric_limits<double>::infinity(); }

// The weights' limit where an exponent overflows (weighColors then leaves
// infinite or NaN weights): the exponents scaled by 1 / m are finite, and
// the largest weight is 1.
void limitWeights(double betaV, double betaH, const NeighborCounts &nc, ColorWeights *w)
{
    const double m = std::fmax(std::fabs(betaV), std::fabs(betaH));
    double e[7], largest = -std::numeric_limits<double>::infinity();
    for (int c = 0; c < 7; ++c) {
        e[c] = betaV / m * nc.vertical[c] + betaH / m * nc.horizontal[c];
        largest = std::fmax(largest, e[c]);
    }
    w->total = 0.0;
    for (int c = 0; c < 7; ++c) {
        w->weight[c] = std::exp(m * (e[c] - largest));
        w->total += w->weight[c];
    }
}

uint8_t drawColor(const ColorWeights &w, double u)
{
    const double target = u * w.total;
    double sum = 0.0;
    uint8_t last = 0;
    for (int c = 0; c < 7; ++c) {
        sum += w.weight[c];
        if (target < sum)
            return static_cast<uint8_t>(c + 1);
        if (w.weight[c] > 0.0)
            last = static_cast<uint8_t>(c + 1);
    }
    return last;
}

void drawSite(const Sampler &s, uint64_t sweep, int64_t site, WeightTable *table)
{
    NeighborCounts nc;
    neighborCounts(s, site, &nc);
    ColorWeights w;
    weighColors(table, &nc, &w);
    if (!usable(w))
        limitWeights(s.task.betaV, s.task.betaH, nc, &w);
    SiteCounts fresh = {};
    for (int64_t k = s.sites.firstItem[site]; k < s.sites.firstItem[site + 1]; ++k) {
        const RandomBlock b = randomBlock(s.task.seed, sweep, s.sites.item[k]);
        const uint8_t color = drawColor(w, openUniform(b[0], b[1]));
        s.sites.color[k] = color;
        ++fresh[color - 1];
    }
    for (int c = 0; c < 8; ++c)
        s.counts[site][c] = fresh[c];
}

// A table of its own per chunk: weighColors fills it as it goes.
void drawChunk(const Sampler &s, uint64_t sweep, int64_t chunk)
{
    WeightTable table;
    startWeightTable(&table, s.task.betaV, s.task.betaH);
    for (int64_t p = s.classes.chunkStart[chunk]; p < s.classes.chunkStart[chunk + 1]; ++p)
        drawSite(s, sweep, s.classes.order[p], &table);
}

void countColors(const FieldSites &sites, SiteCounts *counts)
{
    for (int64_t site = 0; site < sites.count; ++site) {
        SiteCounts &c = counts[site];
        for (int k = 0; k < 8; ++k)
            c[k] = 0;
        for (int64_t k = sites.firstItem[site]; k < sites.firstItem[site + 1]; ++k)
            if (sites.color[k] != 0)
                ++c[sites.color[k] - 1];
    }
}

int64_t classItems(const Sampler &s, int c)
{
    int64_t items = 0;
    for (int64_t p = s.classes.first[c]; p < s.classes.first[c + 1]; ++p) {
        const int64_t site = s.classes.order[p];
        items += s.sites.firstItem[site + 1] - s.sites.firstItem[site];
    }
    return items;
}

bool runSweeps(const Sampler &s, const Workers &workers)
{
    int threads[maximumClasses];
    for (int c = 0; c < s.classes.count; ++c) {
        const int64_t tasks = s.classes.firstChunk[c + 1] - s.classes.firstChunk[c];
        threads[c] = threadsFor(workers, tasks, sweepWork(classItems(s, c)));
    }
    for (uint64_t sweep = 0; sweep < s.task.sweeps; ++sweep) {
        for (int c = 0; c < s.classes.count; ++c) {
            const int64_t first = s.classes.firstChunk[c];
            const auto draw = [&](int64_t t, int) { drawChunk(s, sweep, first + t); };
            if (!runTasks(workers, threads[c], s.classes.firstChunk[c + 1] - first, draw))
                return false;
        }
        if (workers.interrupted && workers.interrupted())
            return false;
    }
    return true;
}

}  // namespace

bool sampleField(const SampleTask &task, const Workers &workers, Scratch scratch)
{
    if (task.n == 0)
        return true;
    FieldSites sites = buildFieldSites(task.n, task.locations, task.colors, scratch);
    UpdateClasses classes = buildUpdateClasses(sites, scratch);
    auto *counts = static_cast<SiteCounts *>(
        scratch.take(static_cast<size_t>(sites.count) * sizeof(SiteCounts), "Cannot get memory for the sampler's counts."));
    countColors(sites, counts);
    const bool finished = runSweeps({task, sites, classes, counts}, workers);
    if (finished)
        for (int64_t k = 0; k < task.n; ++k)
            task.drawn[sites.item[k]] = sites.color[k];
    scratch.release(counts);
    releaseUpdateClasses(&classes, scratch);
    releaseFieldSites(&sites, scratch);
    return finished;
}
