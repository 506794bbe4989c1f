/*
 * Draws fields from a fitted lattice model, refits each one and summarises how the refitted
 * parameters spread. latticeBootstrap sets up one Replicates workspace and runs the replicates in
 * turn, each overwriting the drawn field, its colours and its codes. Within a replicate the chain
 * is restarted and stepped, its colours are read out, a census is taken of them, and the fit is
 * stored under the replicate's number. An interruption comes back as false through these calls and
 * ends the loop with finished false. summariseLattice works afterwards from the stored fits and
 * the original estimate alone.
 */
#include "lattice_bootstrap.h"

#include "census/lattice_census.h"
#include "counter_random.h"
#include "sampler/lattice_chain.h"
#include "sampler/lattice_clusters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// The first word fills the low half: words 1 and 2 give 0x0000000200000001.
uint64_t keyOf(const RandomBlock &b) { return uint64_t{b[0]} | uint64_t{b[1]} << 32; }

// Only the seed and r enter, so a replicate's key does not depend on how many ran before it.
uint64_t replicateKey(uint64_t seed, int64_t r) { return keyOf(randomBlock(seed, 0x626F6F74u, static_cast<uint64_t>(r))); }

// A replicate is finite only if it converged and identified the same parameters as the estimate;
// otherwise its values would describe a different set of parameters. An infinite maximum is tested
// first and counted apart, whatever it identified.
ReplicateEnd replicateEnd(const LatticeFit &fit, const LatticeFit &estimate)
{
    if (fit.end == FitEnd::atInfinity)
        return ReplicateEnd::atInfinity;
    bool same = fit.end == FitEnd::converged;
    for (int i = 0; i < fit.parameters; ++i)
        same = same && fit.identified[i] == estimate.identified[i];
    return same ? ReplicateEnd::finite : ReplicateEnd::failed;
}

// What every replicate reuses: the chain on the locations, the cluster
// update's memory, the observed colours, the drawn field, its codes.
struct Replicates {
    // observed and drawn point into the block that colors owns, and just one of codes and
    // wideCodes is non-null.
    LatticeChain chain;
    LatticeClusterSpace clusters;
    uint8_t *observed, *drawn;  // n each
    double *colors;             // n
    uint32_t *codes;            // n, or null where the codes are wide
    uint64_t *wideCodes;
};

// False comes only from startLatticeChain, before the clusters and buffers below are taken;
// latticeBootstrap then returns without calling releaseReplicates.
bool startReplicates(const LatticeBootstrapTask &task, Scratch scratch, const Workers &workers, Replicates *r)
{
    const size_t n = static_cast<size_t>(task.n);
    // fittedParams puts 0 for a parameter the fit did not identify and -Inf for an absent colour's
    // alpha, so no NaN from those reaches the chain.
    const LatticeParams estimate = fittedParams(task.model, *task.fit, task.fit->params);
    if (!startLatticeChain(task.model, estimate, task.n, task.locations, task.colors, scratch, workers, &r->chain))
        return false;
    r->clusters = startLatticeClusters(r->chain, task.locations, scratch);
    // One block holds n doubles and two runs of n bytes, the doubles first for their alignment.
    // For n = 100 it is 1000 bytes, with observed at 800 and drawn at 900.
    r->colors = static_cast<double *>(scratch.take(n * 10, "Cannot get memory for the bootstrap fields."));
    r->observed = reinterpret_cast<uint8_t *>(r->colors + n);
    r->drawn = r->observed + n;
    // This must come before any step, while the chain still holds the colours it was started from;
    // every replicate restarts from this copy.
    readLatticeChain(r->chain, r->observed);
    const bool wide = needsWideLatticeCodes(task.n, task.model.colors);
    const size_t codeBytes = n * (wide ? sizeof(uint64_t) : sizeof(uint32_t));
    void *codes = scratch.take(codeBytes, "Cannot get memory for the count patterns.");
    // Which pointer is null later selects the overload in censusOf and the block to release.
    r->codes = wide ? nullptr : static_cast<uint32_t *>(codes);
    r->wideCodes = wide ? static_cast<uint64_t *>(codes) : nullptr;
    return true;
}

void releaseReplicates(Replicates *r, Scratch scratch)
{
    // The casts give both branches one type. observed and drawn go with colors and must not be
    // released themselves.
    scratch.release(r->codes ? static_cast<void *>(r->codes) : static_cast<void *>(r->wideCodes));
    scratch.release(r->colors);
    releaseLatticeClusters(&r->clusters, scratch);
    releaseLatticeChain(&r->chain, scratch);
}

// An unidentified weight is NaN, which compares false and so counts as not positive.
bool anyPositive(const LatticeFit &fit) { return fit.params[0] > 0 || fit.params[1] > 0; }

// The chain's steps from the observed field; false if interrupted.
bool drawReplicate(const LatticeBootstrapTask &task, uint64_t key, const Workers &workers, Replicates *r)
{
    // Without the restart a replicate would continue from the previous one's field and depend on
    // it.
    restartLatticeChain(&r->chain, r->observed);
    const bool clusters = anyPositive(*task.fit);
    for (uint64_t t = 0; t < task.steps; ++t) {
        // The step t enters the cluster update's key, so each update has its own; the short
        // circuit leaves the update out where no weight is positive.
        if (clusters && !latticeClusterUpdate(&r->chain, &r->clusters, keyOf(randomBlock(key, UINT64_MAX, t)), workers))
            return false;
        if (!runLatticeSweeps(&r->chain, key, t, 1, workers))
            return false;
    }
    return true;
}

LatticeCensus censusOf(const LatticeBootstrapTask &task, Scratch scratch, const Workers &workers, Replicates *r)
{
    const LatticeItems items{task.n, task.locations, r->colors, nullptr};
    if (r->codes)
        return takeLatticeCensus(task.model, items, scratch, r->codes, workers);
    return takeLatticeCensus(task.model, items, scratch, r->wideCodes, workers);
}

// One replicate: its field drawn, then fitted; false if interrupted.
bool replicate(const LatticeBootstrapTask &task, const FieldCheckWalk *walk, int64_t r, const Workers &workers,
               Scratch scratch, Replicates *space, LatticeBootstrapFits *fits)
{
    if (!drawReplicate(task, replicateKey(task.seed, r), workers, space))
        return false;
    readLatticeChain(space->chain, space->drawn);
    // The census takes its colours as doubles, while the chain and the walk use bytes.
    for (int64_t s = 0; s < task.n; ++s)
        space->colors[s] = space->drawn[s];
    const LatticeCensus census = censusOf(task, scratch, workers, space);
    if (census.interrupted)
        return false;
    double start[maximumParameters];
    // A field drawn here may identify a parameter that the observed one did not. Its start is then
    // 0, since the estimate's NaN would spoil the whole fit.
    for (int p = 0; p < fits->parameters; ++p)
        start[p] = task.fit->identified[p] ? task.fit->params[p] : 0;
    const LatticeFit fit = fitLattice(task.model, census, start, task.settings);
    const ReplicateEnd end = replicateEnd(fit, *task.fit);
    // Values are stored whatever the end, so a reader of params must consult ends[r] as well.
    for (int p = 0; p < fits->parameters; ++p)
        fits->params[static_cast<size_t>(p * task.replicates + r)] = fit.params[p];
    fits->ends[static_cast<size_t>(r)] = end;
    // Replicates run in order and append once each, so statistics[r] belongs to replicate r.
    if (walk)
        fits->statistics.push_back(walk->statistics(space->drawn, workers));
    return true;
}

}  // namespace

LatticeBootstrapFits latticeBootstrap(const LatticeBootstrapTask &task, const Workers &workers, Scratch scratch)
{
    const int k = parameterCount(task.model);
    LatticeBootstrapFits fits{k, std::vector<double>(static_cast<size_t>(k * task.replicates)),
                              std::vector<ReplicateEnd>(static_cast<size_t>(task.replicates)), {}, true};
    // With nothing to draw, the result counts as finished and its params are still zeros.
    if (task.n == 0 || task.replicates == 0)
        return fits;
    Replicates space{};
    if (!startReplicates(task, scratch, workers, &space)) {
        fits.finished = false;
        return fits;
    }
    for (int64_t r = 0; r < task.replicates && fits.finished; ++r) {
        // The interrupt is polled only after a replicate that completed, and progress is reported
        // only if neither stopped the run. The loop then falls through to the release in either
        // case.
        fits.finished = replicate(task, task.checks, r, workers, scratch, &space, &fits) && !pollInterrupt(workers);
        if (fits.finished && task.progress.replicate)
            task.progress.replicate(task.progress.context, r + 1, task.replicates);
    }
    releaseReplicates(&space, scratch);
    return fits;
}

LatticeBootstrapSummary summariseLattice(const LatticeBootstrapFits &fits, const LatticeFit &estimate, double level)
{
    LatticeBootstrapSummary summary{};
    summary.failed = std::count(fits.ends.begin(), fits.ends.end(), ReplicateEnd::failed);
    summary.atInfinity = std::count(fits.ends.begin(), fits.ends.end(), ReplicateEnd::atInfinity);
    // A parameter the fit leaves out keeps the fit's own se: Inf where the
    // field does not identify it, NaN for an absent colour's alpha.
    for (int p = 0; p < fits.parameters; ++p) {
        // A parameter left out gets NaN bounds and is not called degenerate; its column of
        // replicate values is not read here.
        const ReplicateSpread spread = estimate.identified[p]
                                           ? replicateSpread(replicateValues(fits.params, fits.ends, p), level)
                                           : ReplicateSpread{estimate.se[p], notANumber, notANumber, false};
        summary.degenerate[p] = spread.degenerate;
        summary.se[p] = spread.se;
        summary.interval[0][p] = spread.low;
        summary.interval[1][p] = spread.high;
    }
    // This follows the loop because it is handed summary.se, which the loop fills.
    replicateCovariance(fits.params, fits.ends, fits.parameters, estimate.identified, summary.se, summary.covariance);
    return summary;
}
