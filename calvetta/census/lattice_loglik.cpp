// The census (lattice_census.h), the law once a pattern, then ln P (and P)
// once a code, and one pass summing the owned items' ln P in input order.
#include "lattice_loglik.h"

#include "cells/dense_grid.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct CodeValues {
    std::vector<double> logs, probabilities;
};

// The tables are laid out by code, so an item's code indexes them directly: with q = 3, pattern 2
// and colour 1 sit at 2 * 4 + 1 = 9. Slot 0 of each pattern holds NaN, for items of no colour.
CodeValues codeValues(const LatticeLogLikTask &task, const LatticeCensus &census)
{
    const int64_t width = codeWidth(census);
    const size_t codes = census.patterns.size() * static_cast<size_t>(width);
    CodeValues v{std::vector<double>(codes), std::vector<double>(task.items.probabilities ? codes : 0)};
    for (size_t p = 0; p < census.patterns.size(); ++p) {
        PatternLaw law;
        patternLaw(task.model, task.params, census.patterns[p], &law);
        for (int c = 0; c < width; ++c) {
            v.logs[p * width + c] = patternLogP(law, c);
            if (!v.probabilities.empty())
                v.probabilities[p * width + c] = patternP(law, c);
        }
    }
    return v;
}

template <typename Code>
void putItemValues(const LatticeLogLikTask &task, const Code *codes, const CodeValues &v)
{
    const ItemValues &out = task.items;
    runTasks(Workers{task.workers.threads, nullptr}, threadsFor(task.workers, denseBlocks(task.n), task.n * 8),
             denseBlocks(task.n), [&](int64_t b, int) {
                 for (int64_t s = b * denseBlock; s < denseBlockEnd(b, task.n); ++s)
                     putItem(out, s, v.probabilities, v.logs, codes[s]);
             });
}

template <typename Code>
LatticeLogLik logLikOf(const LatticeLogLikTask &task, Scratch scratch)
{
    const int64_t n = task.n;
    Code *codes = static_cast<Code *>(
        scratch.take(static_cast<size_t>(n) * sizeof(Code), "Cannot get memory for the count patterns."));
    const LatticeCensus census =
        takeLatticeCensus(task.model, {n, task.locations, task.colors, task.owned}, scratch, codes, task.workers);
    // The codes and tallies are unfinished after a stop, so no table is built from them; the
    // scratch memory is still given back.
    if (census.interrupted) {
        scratch.release(codes);
        return {0.0, zeroCurvature(task.model), true};
    }
    const CodeValues values = codeValues(task, census);
    // Added serially in input order, since a floating-point sum split among threads could round
    // differently with their number. An owned item of code colour 0 adds NaN, which stays in ll.
    double ll = 0.0;
    for (int64_t s = 0; s < n; ++s)
        if (!task.owned || task.owned[s] != 0)
            ll += values.logs[codes[s]];
    if (task.items.wanted())
        putItemValues(task, codes, values);
    // putItemValues is the last reader of the codes; the curvature needs only the census.
    scratch.release(codes);
    return {ll, censusCurvature(task.model, task.params, census), false};
}

}  // namespace

LatticeLogLik latticeLogLik(const LatticeLogLikTask &task, Scratch scratch)
{
    if (task.n == 0)
        return {0.0, zeroCurvature(task.model), false};
    // With q = 16, 17 (n + 1) first passes UINT32_MAX at n = 252 645 135, and from there the codes
    // take 64 bits.
    if (needsWideLatticeCodes(task.n, task.model.colors))
        return logLikOf<uint64_t>(task, scratch);
    return logLikOf<uint32_t>(task, scratch);
}
