#include "field_bootstrap.h"

#include "counter_random.h"
#include "census/field_census.h"
#include "sampler/field_sampler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

uint64_t replicateKey(uint64_t seed, int64_t r)
{
    const RandomBlock b = randomBlock(seed, 0x626F6F74u, static_cast<uint64_t>(r));
    return uint64_t{b[0]} | uint64_t{b[1]} << 32;
}

void randomColors(uint64_t key, int64_t n, double *colors)
{
    for (int64_t s = 0; s < n; ++s) {
        const RandomBlock b = randomBlock(key, UINT64_MAX, static_cast<uint64_t>(s));
        colors[s] = 1 + std::floor(7 * openUniform(b[0], b[1]));
    }
}

struct Buffers {
    double *colors;
    uint8_t *drawn;
};

// One replicate: its field drawn into colors, then fitted; false if interrupted.
bool replicate(const BootstrapTask &task, int64_t r, const Workers &workers, Scratch scratch, Buffers buffers,
               BootstrapFits *fits)
{
    const uint64_t key = replicateKey(task.seed, r);
    randomColors(key, task.n, buffers.colors);
    const SampleTask sample{task.estimate[0], task.estimate[1], task.n, task.locations, buffers.colors,
                            task.burnIn,      key,               buffers.drawn};
    if (!sampleField(sample, workers, scratch))
        return false;
    for (int64_t s = 0; s < task.n; ++s)
        buffers.colors[s] = buffers.drawn[s];
    const FieldCensus census = takeCensus({task.n, task.locations, buffers.colors, nullptr}, scratch, workers);
    if (census.interrupted)
        return false;
    const FieldFit fit = fitCensus(census, task.estimate, task.settings);
    fits->params[static_cast<size_t>(r)] = fit.params[0];
    fits->params[static_cast<size_t>(task.replicates + r)] = fit.params[1];
    fits->usable[static_cast<size_t>(r)] = fit.end == FitEnd::converged && fit.identified[0] && fit.identified[1];
    return true;
}

// Octave's and MATLAB's quantile (method 5) of sorted values.
double quantile(const std::vector<double> &sorted, double q)
{
    const double m = static_cast<double>(sorted.size()), at = q * m + 0.5;
    if (at < 1)
        return sorted.front();
    if (at >= m)
        return sorted.back();
    const size_t k = static_cast<size_t>(std::floor(at));
    return sorted[k - 1] + (at - static_cast<double>(k)) * (sorted[k] - sorted[k - 1]);
}

// Two passes: the mean, then the squares about it. One value has no
// spread to speak of: NaN, not a standard error of 0.
double spread(const std::vector<double> &x)
{
    if (x.size() < 2)
        return std::numeric_limits<double>::quiet_NaN();
    double mean = 0, squares = 0;
    for (double v : x)
        mean += v;
    mean /= static_cast<double>(x.size());
    for (double v : x)
        squares += (v - mean) * (v - mean);
    return std::sqrt(squares / static_cast<double>(x.size() - 1));
}

}  // namespace

BootstrapFits bootstrapFits(const BootstrapTask &task, const Workers &workers, Scratch scratch)
{
    BootstrapFits fits{std::vector<double>(static_cast<size_t>(2 * task.replicates)),
                       std::vector<uint8_t>(static_cast<size_t>(task.replicates)), true};
    const size_t n = static_cast<size_t>(task.n);
    Buffers buffers{static_cast<double *>(scratch.take(n * 9, "Cannot get memory for the bootstrap fields.")), nullptr};
    buffers.drawn = reinterpret_cast<uint8_t *>(buffers.colors + n);
    for (int64_t r = 0; r < task.replicates && fits.finished; ++r)
        fits.finished = replicate(task, r, workers, scratch, buffers, &fits) &&
                        !(workers.interrupted && workers.interrupted());
    scratch.release(buffers.colors);
    return fits;
}

BootstrapSummary summarise(const BootstrapFits &fits, double level)
{
    const size_t replicates = fits.usable.size();
    BootstrapSummary summary{};
    summary.failed = static_cast<int64_t>(std::count(fits.usable.begin(), fits.usable.end(), 0));
    for (int w = 0; w < 2; ++w) {
        std::vector<double> usable;
        for (size_t r = 0; r < replicates; ++r)
            if (fits.usable[r])
                usable.push_back(fits.params[w * replicates + r]);
        std::sort(usable.begin(), usable.end());
        summary.se[w] = spread(usable);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        summary.interval[0][w] = usable.empty() ? nan : quantile(usable, (1 - level) / 2);
        summary.interval[1][w] = usable.empty() ? nan : quantile(usable, (1 + level) / 2);
    }
    return summary;
}
