/*
 * Simulates fields from the model at the fitted estimate, refits each one, and reduces the refits
 * to standard errors, intervals and a covariance. bootstrapFits sets up one Replicates and runs
 * the replicates one after another in its memory, the threads working inside a replicate. Each
 * replicate puts the observed colors back, runs the chain under its own key, copies the field to
 * input order, takes its census and fits it, so no replicate depends on an earlier one. An
 * interrupt at any stage clears finished and ends the loop. summarise is a separate step over the
 * stored params and ends.
 */
#include "field_bootstrap.h"

#include "counter_random.h"
#include "census/field_census.h"
#include "sampler/cluster_update.h"
#include "sampler/field_sampler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The words are widened before the shift, since a 32-bit value cannot be shifted by 32: {1, 2}
// gives 2 * 2^32 + 1 = 8589934593.
uint64_t keyOf(const RandomBlock &b) { return uint64_t{b[0]} | uint64_t{b[1]} << 32; }

uint64_t replicateKey(uint64_t seed, int64_t r) { return keyOf(randomBlock(seed, 0x626F6F74u, static_cast<uint64_t>(r))); }

ReplicateEnd replicateEnd(const FieldFit &fit)
{
    if (fit.end == FitEnd::atInfinity)
        return ReplicateEnd::atInfinity;
    // A converged fit with only one weight identified counts as failed too, since the other
    // weight's value is NaN.
    const bool finite = fit.end == FitEnd::converged && fit.identified[0] && fit.identified[1];
    return finite ? ReplicateEnd::finite : ReplicateEnd::failed;
}

// What every replicate reuses: the chain on the locations, the cluster
// update's memory, the observed colors in the chain's order, and the drawn
// field in input order.
struct Replicates {
    FieldChain chain;
    ClusterSpace clusters;
    uint8_t *observed;  // n
    uint8_t *drawn;     // n
    // Start of the one block that observed and drawn also point into, so it alone is released.
    double *colors;     // n
};

Replicates startReplicates(const BootstrapTask &task, Scratch scratch)
{
    const size_t n = static_cast<size_t>(task.n);
    Replicates r{startChain(task.estimate[0], task.estimate[1], task.n, task.locations, task.colors, scratch), {},
                 nullptr, nullptr, nullptr};
    r.clusters = startClusterSpace(r.chain, scratch);
    // Ten bytes an item: 8 for the double, 1 each for observed and drawn. For n = 1000, observed
    // starts at byte 8000 and drawn at 9000; the doubles come first to keep their alignment.
    r.colors = static_cast<double *>(scratch.take(n * 10, "Cannot get memory for the bootstrap fields."));
    r.observed = reinterpret_cast<uint8_t *>(r.colors + n);
    r.drawn = r.observed + n;
    // Saved before any step runs, as the chain overwrites its colors in place.
    for (size_t k = 0; k < n; ++k)
        r.observed[k] = r.chain.sites.color[k];
    return r;
}

void releaseReplicates(Replicates *r, Scratch scratch)
{
    scratch.release(r->colors);
    releaseClusterSpace(&r->clusters, scratch);
    releaseChain(&r->chain, scratch);
}

// The chain's steps from the observed field, on one team of threads; false
// if interrupted. No scratch is taken while the team lives.
bool drawReplicate(const BootstrapTask &task, uint64_t key, const Workers &callWorkers, Replicates *r)
{
    FieldSites &sites = r->chain.sites;
    for (int64_t k = 0; k < task.n; ++k)
        sites.color[k] = r->observed[k];
    // The colors were written directly, so what the chain counts from them is redone over all
    // sites before a step reads it.
    recountSites(&r->chain, 0, sites.count);
    const bool clusters = task.estimate[0] > 0 || task.estimate[1] > 0;
    ThreadTeam team;
    // A copy, so that the caller's workers never point to a team that ends with this function.
    Workers workers = callWorkers;
    workers.team = &team;
    for (uint64_t t = 0; t < task.steps; ++t) {
        if (clusters && !clusterUpdate(&r->chain, &r->clusters, keyOf(randomBlock(key, UINT64_MAX, t)), workers))
            return false;
        // One sweep a call, numbered t rather than from 0 again, so that cluster updates can go
        // between the sweeps and no sweep number repeats under one key.
        if (!runChainSweeps(&r->chain, key, t, 1, workers))
            return false;
    }
    return true;
}

// One replicate: its field drawn, then fitted; false if interrupted.
bool replicate(const BootstrapTask &task, int64_t r, const Workers &workers, Scratch scratch, Replicates *space,
               BootstrapFits *fits)
{
    if (!drawReplicate(task, replicateKey(task.seed, r), workers, space))
        return false;
    chainColors(space->chain, space->drawn);
    // The census takes colors as doubles, in the order of task.locations.
    for (int64_t s = 0; s < task.n; ++s)
        space->colors[s] = space->drawn[s];
    const FieldCensus census = takeCensus({task.n, task.locations, space->colors, nullptr}, scratch, workers);
    if (census.interrupted)
        return false;
    const FieldFit fit = fitCensus(census, task.estimate, task.settings);
    fits->params[static_cast<size_t>(r)] = fit.params[0];
    // The second column follows the first: with 200 replicates, r = 3 fills entries 3 and 203.
    fits->params[static_cast<size_t>(task.replicates + r)] = fit.params[1];
    fits->ends[static_cast<size_t>(r)] = replicateEnd(fit);
    return true;
}

}  // namespace

BootstrapFits bootstrapFits(const BootstrapTask &task, const Workers &workers, Scratch scratch,
                            const FieldCheckWalk *checks, std::vector<FieldStatistics> *statistics)
{
    BootstrapFits fits{std::vector<double>(static_cast<size_t>(2 * task.replicates)),
                       std::vector<ReplicateEnd>(static_cast<size_t>(task.replicates)), true};
    if (task.n == 0 || task.replicates == 0)
        return fits;
    Replicates space = startReplicates(task, scratch);
    for (int64_t r = 0; r < task.replicates && fits.finished; ++r) {
        // An interrupt seen only by the poll, after the fit is stored, still drops this
        // replicate's statistics and progress call.
        fits.finished = replicate(task, r, workers, scratch, &space, &fits) &&
                        !pollInterrupt(workers);
        // Appended, so statistics must come in empty for entry r to be replicate r.
        if (fits.finished && checks && statistics)
            statistics->push_back(checks->statistics(space.drawn, workers));
        if (fits.finished && task.progress.replicate)
            task.progress.replicate(task.progress.context, r + 1, task.replicates);
    }
    // Reached after an interrupt too, because the loop ends by its condition and not by a return.
    releaseReplicates(&space, scratch);
    return fits;
}

BootstrapSummary summarise(const BootstrapFits &fits, double level)
{
    BootstrapSummary summary{};
    summary.failed = static_cast<int64_t>(std::count(fits.ends.begin(), fits.ends.end(), ReplicateEnd::failed));
    summary.atInfinity =
        static_cast<int64_t>(std::count(fits.ends.begin(), fits.ends.end(), ReplicateEnd::atInfinity));
    for (int w = 0; w < 2; ++w) {
        const ReplicateSpread spread = replicateSpread(replicateValues(fits.params, fits.ends, w), level);
        summary.degenerate[w] = spread.degenerate;
        summary.se[w] = spread.se;
        summary.interval[0][w] = spread.low;
        summary.interval[1][w] = spread.high;
    }
    const bool both[2] = {true, true};
    double covariance[4];
    // Needs summary.se filled by the loop above: it stands in for a weight without finite fits.
    replicateCovariance(fits.params, fits.ends, 2, both, summary.se, covariance);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            summary.covariance[i][j] = covariance[i + 2 * j];
    return summary;
}
