// The census of the items (field_census.h), then one pass summing the owned
// items' ln P in input order, each a lookup by the item's code: the weights
// and P are taken once a pattern, a logarithm once a code.
#include "field_loglik.h"

#include "scoring/color_law.h"
#include "count_patterns.h"
#include "field_census.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// ln P of Calvetta's P where that P is a normal number from a normal
// weight (each then within a few roundings of the exact P); else the
// log-softmax (color_law.h), which stays finite where P underflows or lost
// its precision to subnormal weights. Infinite or NaN weights keep ln P of
// Calvetta's P.
double itemLog(double betaV, double betaH, const NeighborCounts &counts, const ColorWeights &weights, int32_t color)
{
    const double probability = colorProbability(&weights, color), least = std::numeric_limits<double>::min();
    const bool precise = isColor(color) && probability >= least && weights.weight[color - 1] >= least;
    if (precise || !std::isfinite(betaV) || !std::isfinite(betaH))
        return std::log(probability);
    return logColorProbability(betaV, betaH, counts, color);
}

// ln P for each code that an owned item has, or with every code for each
// (where every item's ln P is asked for); with probabilities also P, each
// as Calvetta takes it.
std::vector<double> codeLogs(double betaV, double betaH, const FieldCensus &census, bool every = false,
                             std::vector<double> *probabilities = nullptr)
{
    std::vector<double> logs(census.owned.size(), std::numeric_limits<double>::quiet_NaN());
    if (probabilities)
        probabilities->assign(census.owned.size(), std::numeric_limits<double>::quiet_NaN());
    WeightTable table;
    startWeightTable(&table, betaV, betaH);
    for (size_t p = 0; p < census.patterns.size(); ++p) {
        ColorWeights weights;
        bool weighed = false;
        for (int32_t color = 0; color < 8; ++color) {
            if (census.owned[8 * p + color] == 0 && !every)
                continue;
            if (!weighed)
                weighColors(&table, &census.patterns[p], &weights);
            weighed = true;
            logs[8 * p + color] = itemLog(betaV, betaH, census.patterns[p], weights, color);
            if (probabilities)
                (*probabilities)[8 * p + color] = colorProbability(&weights, color);
        }
    }
    return logs;
}

// Every item's P and ln P where asked, by its code; the same on any threads.
template <typename Code>
void putItemValues(const LogLikTask &task, const FieldCensus &census, const Code *codes)
{
    std::vector<double> probabilities;
    const ItemValues &out = task.items;
    const std::vector<double> logs =
        codeLogs(task.betaV, task.betaH, census, true, out.probabilities ? &probabilities : nullptr);
    const int64_t block = int64_t{1} << 18, blocks = (task.n + block - 1) / block;
    runTasks(Workers{task.workers.threads, nullptr}, threadsFor(task.workers, blocks, task.n * 8), blocks,
             [&](int64_t b, int) {
                 for (int64_t s = b * block; s < task.n && s < (b + 1) * block; ++s)
                     putItem(out, s, probabilities, logs, codes[s]);
             });
}

template <typename Code>
LogLik logLikOf(const LogLikTask &task, Scratch scratch)
{
    const int64_t n = task.n;
    Code *codes = static_cast<Code *>(
        scratch.take(static_cast<size_t>(n) * sizeof(Code), "Cannot get memory for the count patterns."));
    const FieldCensus census = takeCensus({n, task.locations, task.colors, task.owned}, scratch, codes, task.workers);
    if (census.interrupted) {
        scratch.release(codes);
        return {0.0, {{0.0, 0.0}, {{0.0, 0.0}, {0.0, 0.0}}}, true};
    }
    const std::vector<double> logs = codeLogs(task.betaV, task.betaH, census);
    double ll = 0.0;
    for (int64_t s = 0; s < n; ++s)
        if (!task.owned || task.owned[s] != 0)
            ll += logs[codes[s]];
    if (task.items.wanted())
        putItemValues(task, census, codes);
    scratch.release(codes);
    return {ll, censusCurvature(task.betaV, task.betaH, census), false};
}

}  // namespace

LogLik fieldLogLik(const LogLikTask &task, Scratch scratch)
{
    if (task.n == 0)
        return {0.0, {{0.0, 0.0}, {{0.0, 0.0}, {0.0, 0.0}}}, false};
    if (needsWideCodes(task.n))
        return logLikOf<uint64_t>(task, scratch);
    return logLikOf<uint32_t>(task, scratch);
}
