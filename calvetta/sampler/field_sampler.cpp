// The sites (sample_sites.h) keep the state: each site's color counts, and
// each sorted item's color. A site's items all have the same conditional, so
// its neighbours' counts are summed and weighed once for all of them; and
// since no site of a class neighbours another, a chunk of sites reads only
// sites of other classes and writes only its own: chunks of one class run
// on any threads in any order and give the same bits.
#include "field_sampler.h"

#include "scoring/color_law.h"
#include "scoring/color_weights.h"
#include "counter_random.h"

#include <cmath>
#include <limits>

namespace {

struct Sampler {
    const FieldChain &chain;
    const FieldSites &sites;
    const UpdateClasses &classes;
    SiteCounts *counts;
    const WeightTable *table;  // filled: every count below 8
    uint64_t seed;
};

// All eight lanes, the padding's zeros too: two vector adds a site.
void addCounts(const SiteCounts &from, SiteCounts &to)
{
    for (int c = 0; c < 8; ++c)
        to[c] += from[c];
}

// The site's vertical and horizontal neighbours by color.
void neighborCounts(const Sampler &s, int64_t site, SiteCounts &vertical, SiteCounts &horizontal)
{
    const SiteNeighbors &nb = s.sites.neighbors[site];
    for (int64_t j = nb.aboveBegin; j < nb.aboveEnd; ++j)
        addCounts(s.counts[j], vertical);
    for (int64_t j = nb.belowBegin; j < nb.belowEnd; ++j)
        addCounts(s.counts[j], vertical);
    if (nb.left >= 0)
        addCounts(s.counts[nb.left], horizontal);
    if (nb.right >= 0)
        addCounts(s.counts[nb.right], horizontal);
}

// A total of the least normal number or more: each weight then errs by at
// most 2^-1075, its share by at most 2^-53, the resolution of u. Below it
// the weights have lost their precision, and where every one has
// underflowed there is no law at all.
bool usable(double total) { return total >= std::numeric_limits<double>::min() && total < std::numeric_limits<double>::infinity(); }

// Where the total is not usable: the law with the largest exponent out,
// or its limit where an exponent overflows (color_law.h).
void shiftedLaw(double betaV, double betaH, const NeighborCounts &nc, ColorWeights *w)
{
    ColorExponents e;
    w->total = shiftedLaw(betaV, betaH, nc, &e, w->weight);
}

// The least c with u Z < W(1) + ... + W(c), from the running sums (the
// last is Z): one more than the sums at or below u Z, as they never fall.
// Rounding may leave none above it: then the last color of nonzero weight.
uint8_t drawColor(const double *running, const double *weight, double u)
{
    const double target = u * running[colorCount - 1];
    int below = 0;
    for (int c = 0; c < colorCount; ++c)
        below += running[c] <= target;
    if (below < colorCount)
        return static_cast<uint8_t>(below + 1);
    uint8_t last = 0;
    for (int c = 0; c < colorCount; ++c)
        if (weight[c] > 0.0)
            last = static_cast<uint8_t>(c + 1);
    return last;
}

// The weights of a filled table where every count is below 8, as
// weighColors would give them, with their running sums; false where a
// count is larger or the total is out of range.
bool tableWeights(const WeightTable &table, const SiteCounts &vertical, const SiteCounts &horizontal, double *weight,
                  double *running)
{
    int32_t large = 0;
    for (int c = 0; c < 8; ++c)
        large |= vertical[c] | horizontal[c];
    if (large >= 8)
        return false;
    double sum = 0.0;
    for (int c = 0; c < colorCount; ++c) {
        weight[c] = table.weight[vertical[c]][horizontal[c]];
        sum += weight[c];
        running[c] = sum;
    }
    return usable(sum);
}

// Any counts: weighColors, its weights where their total is usable.
void anyWeights(const Sampler &s, const SiteCounts &vertical, const SiteCounts &horizontal, WeightTable *lazy,
                double *weight, double *running)
{
    NeighborCounts nc;
    for (int c = 0; c < colorCount; ++c) {
        nc.vertical[c] = vertical[c];
        nc.horizontal[c] = horizontal[c];
    }
    ColorWeights w;
    weighColors(lazy, &nc, &w);
    if (!usable(w.total))
        shiftedLaw(s.chain.betaV, s.chain.betaH, nc, &w);
    double sum = 0.0;
    for (int c = 0; c < colorCount; ++c) {
        weight[c] = w.weight[c];
        sum += weight[c];
        running[c] = sum;
    }
}

void drawSite(const Sampler &s, uint64_t sweep, int64_t site, WeightTable *lazy)
{
    SiteCounts vertical = {}, horizontal = {};
    neighborCounts(s, site, vertical, horizontal);
    double weight[colorCount], running[colorCount];
    if (!tableWeights(*s.table, vertical, horizontal, weight, running))
        anyWeights(s, vertical, horizontal, lazy, weight, running);
    SiteCounts fresh = {};
    for (int64_t k = s.sites.firstItem[site]; k < s.sites.firstItem[site + 1]; ++k) {
        const RandomBlock b = randomBlock(s.seed, sweep, s.sites.item[k]);
        const uint8_t color = drawColor(running, weight, openUniform(b[0], b[1]));
        s.sites.color[k] = color;
        ++fresh[color - 1];
    }
    for (int c = 0; c < 8; ++c)
        s.counts[site][c] = fresh[c];
}

// A lazy table of its own per chunk, for the counts past the shared one.
void drawChunk(const Sampler &s, uint64_t sweep, int64_t chunk)
{
    WeightTable lazy;
    startWeightTable(&lazy, s.chain.betaV, s.chain.betaH);
    for (int64_t p = s.classes.chunkStart[chunk]; p < s.classes.chunkStart[chunk + 1]; ++p)
        drawSite(s, sweep, s.classes.order[p], &lazy);
}

void countColors(const FieldSites &sites, SiteCounts *counts, int64_t first, int64_t last)
{
    for (int64_t site = first; site < last; ++site) {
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

// The sweeps' many short class lists share one team of threads: starting
// threads for each would cost about as much as a sweep of 10^5 items. No
// scratch is taken and nothing raised while the team lives.
bool runSweeps(const Sampler &s, uint64_t first, uint64_t sweeps, const Workers &workers)
{
    int threads[maximumClasses];
    for (int c = 0; c < s.classes.count; ++c) {
        const int64_t tasks = s.classes.firstChunk[c + 1] - s.classes.firstChunk[c];
        threads[c] = threadsFor(workers, tasks, sweepWork(classItems(s, c)));
    }
    for (uint64_t sweep = first; sweep - first < sweeps; ++sweep) {
        for (int c = 0; c < s.classes.count; ++c) {
            const int64_t start = s.classes.firstChunk[c];
            const auto draw = [&](int64_t t, int) { drawChunk(s, sweep, start + t); };
            if (!runTasks(workers, threads[c], s.classes.firstChunk[c + 1] - start, draw))
                return false;
        }
        if (pollInterrupt(workers))
            return false;
    }
    return true;
}

}  // namespace

FieldChain startChain(double betaV, double betaH, int64_t n, const double *locations, const double *colors,
                      Scratch scratch)
{
    FieldChain chain{betaV, betaH, buildFieldSites(n, locations, colors, scratch), {}, nullptr, {}};
    chain.classes = buildUpdateClasses(chain.sites, scratch);
    chain.counts = static_cast<SiteCounts *>(scratch.take(static_cast<size_t>(chain.sites.count) * sizeof(SiteCounts),
                                                          "Cannot get memory for the sampler's counts."));
    countColors(chain.sites, chain.counts, 0, chain.sites.count);
    startWeightTable(&chain.table, betaV, betaH);
    fillWeightTable(&chain.table);
    return chain;
}

void releaseChain(FieldChain *chain, Scratch scratch)
{
    scratch.release(chain->counts);
    releaseUpdateClasses(&chain->classes, scratch);
    releaseFieldSites(&chain->sites, scratch);
    chain->counts = nullptr;
}

void recountSites(FieldChain *chain, int64_t first, int64_t last) { countColors(chain->sites, chain->counts, first, last); }

bool runChainSweeps(FieldChain *chain, uint64_t seed, uint64_t first, uint64_t sweeps, const Workers &workers)
{
    const Sampler s{*chain, chain->sites, chain->classes, chain->counts, &chain->table, seed};
    if (workers.team)
        return runSweeps(s, first, sweeps, workers);
    ThreadTeam team;
    Workers withTeam = workers;
    withTeam.team = &team;
    return runSweeps(s, first, sweeps, withTeam);
}

void chainColors(const FieldChain &chain, uint8_t *drawn)
{
    for (int64_t k = 0; k < chain.sites.firstItem[chain.sites.count]; ++k)
        drawn[chain.sites.item[k]] = chain.sites.color[k];
}

bool sampleField(const SampleTask &task, const Workers &workers, Scratch scratch)
{
    if (task.n == 0)
        return true;
    FieldChain chain = startChain(task.betaV, task.betaH, task.n, task.locations, task.colors, scratch);
    const bool finished = runChainSweeps(&chain, task.seed, task.firstSweep, task.sweeps, workers);
    if (finished)
        chainColors(chain, task.drawn);
    releaseChain(&chain, scratch);
    return finished;
}
