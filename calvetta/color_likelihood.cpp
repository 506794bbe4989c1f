// Which way the neighbours are counted: directly for a handful of items,
// else by a table over the range of cells where it serves the grid and
// takes no more scratch than sorting the items would, else by the sort.
#include "color_likelihood.h"

#include "cell_range.h"
#include "score_items.h"

#include <cmath>

namespace {

// Up to here the direct pass beats building the index (the benchmark
// measures both: about even at 16 items).
const int64_t directLimit = 16;

bool wide(int64_t n) { return n > static_cast<int64_t>(UINT32_MAX); }

size_t sortedBytes(int64_t n) { return wide(n) ? sortedScratchBytes<uint64_t>(n) : sortedScratchBytes<uint32_t>(n); }

}  // namespace

double scoreItemsIndexed(double betaV, double betaH, int64_t n, const double *locations, const double *colors,
                         double *probabilities)
{
    const CellRange range = findCellRange(n, locations);
    if (tableServes(n, range) && tabledScratchBytes(n, range) <= sortedBytes(n))
        return scoreItemsTabled(betaV, betaH, n, locations, colors, probabilities, range);
    if (wide(n))
        return scoreItemsSorted<uint64_t>(betaV, betaH, n, locations, colors, probabilities);
    return scoreItemsSorted<uint32_t>(betaV, betaH, n, locations, colors, probabilities);
}

double colorLikelihood(double betaV, double betaH, int64_t n, const double *locations,
                       const double *colors, double *probabilities)
{
    if (n <= directLimit)
        return std::exp(scoreItemsDirect(betaV, betaH, n, locations, colors, probabilities));
    return std::exp(scoreItemsIndexed(betaV, betaH, n, locations, colors, probabilities));
}
