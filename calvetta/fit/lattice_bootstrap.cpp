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

uint64_t keyOf(const RandomBlock &b) { return uint64_t{b[0]} | uint64_t{b[1]} << 32; }

uint64_t replicateKey(uint64_t seed, int64_t r) { return keyOf(randomBlock(seed, 0x626F6F74u, static_cast<uint64_t>(r))); }

LatticeReplicateEnd replicateEnd(const LatticeFit &fit, const LatticeFit &estimate)
{
    if (fit.end == FitEnd::atInfinity)
        return LatticeReplicateEnd::atInfinity;
    bool same = fit.end == FitEnd::converged;
    for (int i = 0; i < fit.parameters; ++i)
        same = same && fit.identified[i] == estimate.identified[i];
    return same ? LatticeReplicateEnd::finite : LatticeReplicateEnd::failed;
}

// What every replicate reuses: the chain on the locations, the cluster
// update's memory, the observed colours, the drawn field, its codes.
struct Replicates {
    LatticeChain chain;
    LatticeClusterSpace clusters;
    uint8_t *observed, *drawn;  // n each
    double *colors;             // n
    uint32_t *codes;            // n, or null where the codes are wide
    uint64_t *wideCodes;
};

bool startReplicates(const LatticeBootstrapTask &task, Scratch scratch, const Workers &workers, Replicates *r)
{
    const size_t n = static_cast<size_t>(task.n);
    const LatticeParams estimate = fittedParams(task.model, *task.fit, task.fit->params);
    if (!startLatticeChain(task.model, estimate, task.n, task.locations, task.colors, scratch, workers, &r->chain))
        return false;
    r->clusters = startLatticeClusters(r->chain, task.locations, scratch);
    r->colors = static_cast<double *>(scratch.take(n * 10, "Cannot get memory for the bootstrap fields."));
    r->observed = reinterpret_cast<uint8_t *>(r->colors + n);
    r->drawn = r->observed + n;
    readLatticeChain(r->chain, r->observed);
    const bool wide = needsWideLatticeCodes(task.n, task.model.colors);
    const size_t codeBytes = n * (wide ? sizeof(uint64_t) : sizeof(uint32_t));
    void *codes = scratch.take(codeBytes, "Cannot get memory for the count patterns.");
    r->codes = wide ? nullptr : static_cast<uint32_t *>(codes);
    r->wideCodes = wide ? static_cast<uint64_t *>(codes) : nullptr;
    return true;
}

void releaseReplicates(Replicates *r, Scratch scratch)
{
    scratch.release(r->codes ? static_cast<void *>(r->codes) : static_cast<void *>(r->wideCodes));
    scratch.release(r->colors);
    releaseLatticeClusters(&r->clusters, scratch);
    releaseLatticeChain(&r->chain, scratch);
}

bool anyPositive(const LatticeFit &fit) { return fit.params[0] > 0 || fit.params[1] > 0; }

// The chain's steps from the observed field; false if interrupted.
bool drawReplicate(const LatticeBootstrapTask &task, uint64_t key, const Workers &workers, Replicates *r)
{
    restartLatticeChain(&r->chain, r->observed);
    const bool clusters = anyPositive(*task.fit);
    for (uint64_t t = 0; t < task.steps; ++t) {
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
    for (int64_t s = 0; s < task.n; ++s)
        space->colors[s] = space->drawn[s];
    const LatticeCensus census = censusOf(task, scratch, workers, space);
    if (census.interrupted)
        return false;
    double start[maximumParameters];
    for (int p = 0; p < fits->parameters; ++p)
        start[p] = task.fit->identified[p] ? task.fit->params[p] : 0;
    const LatticeFit fit = fitLattice(task.model, census, start, task.settings);
    const LatticeReplicateEnd end = replicateEnd(fit, *task.fit);
    for (int p = 0; p < fits->parameters; ++p)
        fits->params[static_cast<size_t>(p * task.replicates + r)] = fit.params[p];
    fits->ends[static_cast<size_t>(r)] = end;
    if (walk)
        fits->statistics.push_back(walk->statistics(space->drawn, workers));
    return true;
}

// Octave's and MATLAB's quantile (method 5) of sorted values; next to an
// infinity, the outer of the two values.
double quantile(const std::vector<double> &sorted, double q)
{
    const double m = static_cast<double>(sorted.size()), at = q * m + 0.5;
    if (at < 1)
        return sorted.front();
    if (at >= m)
        return sorted.back();
    const size_t k = static_cast<size_t>(std::floor(at));
    const double low = sorted[k - 1], high = sorted[k], part = at - static_cast<double>(k);
    if (part == 0 || low == high)
        return low;
    if (std::isinf(low) || std::isinf(high))
        return q < 0.5 ? low : high;
    return low + part * (high - low);
}

// Two passes: the mean, then the squares about it; Inf where a value is.
double spread(const std::vector<double> &x)
{
    double mean = 0, squares = 0;
    for (double v : x) {
        if (std::isinf(v))
            return std::numeric_limits<double>::infinity();
        mean += v;
    }
    mean /= static_cast<double>(x.size());
    for (double v : x)
        squares += (v - mean) * (v - mean);
    return std::sqrt(squares / static_cast<double>(x.size() - 1));
}

bool twoDistinct(const std::vector<double> &sorted)
{
    const double low = sorted.front(), high = sorted.back();
    if (low == high)
        return false;
    if (std::isinf(low) || std::isinf(high))
        return true;
    return high - low > 1e-9 * std::fmax(1, std::fmax(std::fabs(low), std::fabs(high)));
}

std::vector<double> valuesOf(const LatticeBootstrapFits &fits, int p)
{
    const size_t replicates = fits.ends.size();
    std::vector<double> values;
    for (size_t r = 0; r < replicates; ++r) {
        const double x = fits.params[p * replicates + r];
        if (fits.ends[r] != LatticeReplicateEnd::failed && !std::isnan(x))
            values.push_back(x);
    }
    std::sort(values.begin(), values.end());
    return values;
}

// The covariance of the finite fits over the fitted parameters.
void finiteCovariance(const LatticeBootstrapFits &fits, const LatticeFit &estimate, double *covariance)
{
    const int k = fits.parameters;
    const size_t replicates = fits.ends.size();
    std::vector<size_t> finite;
    for (size_t r = 0; r < replicates; ++r)
        if (fits.ends[r] == LatticeReplicateEnd::finite)
            finite.push_back(r);
    for (int i = 0; i < k * k; ++i)
        covariance[i] = notANumber;
    if (finite.size() < 2)
        return;
    double mean[maximumParameters] = {};
    for (int p = 0; p < k; ++p) {
        for (size_t r : finite)
            mean[p] += fits.params[p * replicates + r];
        mean[p] /= static_cast<double>(finite.size());
    }
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            if (!estimate.identified[i] || !estimate.identified[j])
                continue;
            double s = 0;
            for (size_t r : finite)
                s += (fits.params[i * replicates + r] - mean[i]) * (fits.params[j * replicates + r] - mean[j]);
            covariance[i + j * k] = s / static_cast<double>(finite.size() - 1);
        }
}

}  // namespace

LatticeBootstrapFits latticeBootstrap(const LatticeBootstrapTask &task, const Workers &workers, Scratch scratch)
{
    const int k = parameterCount(task.model);
    LatticeBootstrapFits fits{k, std::vector<double>(static_cast<size_t>(k * task.replicates)),
                              std::vector<LatticeReplicateEnd>(static_cast<size_t>(task.replicates)), {}, true};
    if (task.n == 0 || task.replicates == 0)
        return fits;
    Replicates space{};
    if (!startReplicates(task, scratch, workers, &space)) {
        fits.finished = false;
        return fits;
    }
    {
        const FieldCheckWalk walk(task.model, task.statistics ? task.n : 0, task.locations, task.colors, scratch);
        for (int64_t r = 0; r < task.replicates && fits.finished; ++r) {
            fits.finished = replicate(task, task.statistics ? &walk : nullptr, r, workers, scratch, &space, &fits) &&
                            !(workers.interrupted && workers.interrupted());
            if (fits.finished && task.progress.replicate)
                task.progress.replicate(task.progress.context, r + 1, task.replicates);
        }
    }
    releaseReplicates(&space, scratch);
    return fits;
}

LatticeBootstrapSummary summariseLattice(const LatticeBootstrapFits &fits, const LatticeFit &estimate, double level)
{
    LatticeBootstrapSummary summary{};
    summary.failed = std::count(fits.ends.begin(), fits.ends.end(), LatticeReplicateEnd::failed);
    summary.atInfinity = std::count(fits.ends.begin(), fits.ends.end(), LatticeReplicateEnd::atInfinity);
    for (int p = 0; p < fits.parameters; ++p) {
        const std::vector<double> values = valuesOf(fits, p);
        summary.degenerate[p] = estimate.identified[p] && (values.size() < 2 || !twoDistinct(values));
        const bool none = !estimate.identified[p] || summary.degenerate[p];
        summary.se[p] = none ? notANumber : spread(values);
        summary.interval[0][p] = none ? notANumber : quantile(values, (1 - level) / 2);
        summary.interval[1][p] = none ? notANumber : quantile(values, (1 + level) / 2);
    }
    finiteCovariance(fits, estimate, summary.covariance);
    // se is the square root of the diagonal: a parameter of se Inf or NaN
    // has that on its row and column.
    const int k = fits.parameters;
    for (int p = 0; p < k; ++p) {
        if (std::isfinite(summary.se[p]))
            continue;
        for (int j = 0; j < k; ++j)
            summary.covariance[p + j * k] = summary.covariance[j + p * k] = summary.se[p];
    }
    return summary;
}
