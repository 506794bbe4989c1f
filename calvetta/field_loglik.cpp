// Three passes over the items: count them into patterns (count_patterns.h),
// tally the owned ones by pattern and color, and sum their ln P in input
// order, each a lookup by the item's code. The weights, P and the moments
// of the counts are taken once a pattern; a logarithm once a code.
#include "field_loglik.h"

#include "count_patterns.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();

bool isOwned(const LogLikTask &task, int64_t s) { return !task.owned || task.owned[s] != 0; }

// ln P for each code that an owned item has, P as Calvetta takes it.
std::vector<double> codeLogs(const LogLikTask &task, const std::vector<NeighborCounts> &patterns,
                             const std::vector<int64_t> &owned)
{
    std::vector<double> logs(owned.size(), nan);
    WeightTable table;
    startWeightTable(&table, task.betaV, task.betaH);
    for (size_t p = 0; p < patterns.size(); ++p) {
        ColorWeights weights;
        bool weighed = false;
        for (int32_t color = 0; color < 8; ++color) {
            if (owned[8 * p + color] == 0)
                continue;
            if (!weighed)
                weighColors(&table, &patterns[p], &weights);
            weighed = true;
            logs[8 * p + color] = std::log(colorProbability(&weights, color));
        }
    }
    return logs;
}

Curvature curvatureOf(const LogLikTask &task, const std::vector<NeighborCounts> &patterns,
                      const std::vector<int64_t> &owned)
{
    Curvature sum{{0.0, 0.0}, {{0.0, 0.0}, {0.0, 0.0}}};
    for (size_t p = 0; p < patterns.size(); ++p) {
        const int64_t *count = &owned[8 * p];
        int64_t items = 0;
        for (int32_t color = 0; color < 8; ++color)
            items += count[color];
        if (items == 0)
            continue;
        if (count[0] != 0)
            return Curvature{{nan, nan}, {{nan, nan}, {nan, nan}}};
        addPatternTerms(task.betaV, task.betaH, patterns[p], count + 1, &sum);
    }
    return sum;
}

template <typename Code>
LogLik logLikOf(const LogLikTask &task, Scratch scratch)
{
    const int64_t n = task.n;
    Code *codes = static_cast<Code *>(
        scratch.take(static_cast<size_t>(n) * sizeof(Code), "Cannot get memory for the count patterns."));
    std::vector<NeighborCounts> patterns;
    countPatterns(n, task.locations, task.colors, scratch, codes, &patterns);
    std::vector<int64_t> owned(8 * patterns.size(), 0);
    for (int64_t s = 0; s < n; ++s)
        if (isOwned(task, s))
            ++owned[codes[s]];
    const std::vector<double> logs = codeLogs(task, patterns, owned);
    double ll = 0.0;
    for (int64_t s = 0; s < n; ++s)
        if (isOwned(task, s))
            ll += logs[codes[s]];
    scratch.release(codes);
    return {ll, curvatureOf(task, patterns, owned)};
}

}  // namespace

LogLik fieldLogLik(const LogLikTask &task, Scratch scratch)
{
    if (task.n == 0)
        return {0.0, {{0.0, 0.0}, {{0.0, 0.0}, {0.0, 0.0}}}};
    if (needsWideCodes(task.n))
        return logLikOf<uint64_t>(task, scratch);
    return logLikOf<uint32_t>(task, scratch);
}
