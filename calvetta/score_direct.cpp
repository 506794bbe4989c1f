#include "score_items.h"

#include "color_weights.h"
#include "grid_rounding.h"

namespace {

// The four neighbour tests of item s against every item, in one pass rather
// than one per color. Cells are 64-bit so that cell + 4 cannot wrap onto
// INT32_MIN, the cell of NaN and out-of-range locations.
void countDirect(int64_t n, const double *locations, const double *colors, int64_t s,
                 NeighborCounts *counts)
{
    *counts = NeighborCounts{};
    const int64_t cell = addHalfTruncate(locations[s]);
    const double row = gridRow(locations[s]);
    for (int64_t t = 0; t < n; ++t) {
        const int32_t color = addHalfTruncate(colors[t]);
        if (!isColor(color))
            continue;
        const int64_t other = addHalfTruncate(locations[t]);
        if (other == cell + 4 || other == cell - 4)
            ++counts->vertical[color - 1];
        else if ((other == cell + 1 || other == cell - 1) && gridRow(locations[t]) == row)
            ++counts->horizontal[color - 1];
    }
}

}  // namespace

double scoreItemsDirect(double betaV, double betaH, int64_t n, const double *locations,
                        const double *colors, double *probabilities)
{
    WeightTable table;
    startWeightTable(&table, betaV, betaH);
    for (int64_t s = 0; s < n; ++s) {
        NeighborCounts counts;
        ColorWeights weights;
        countDirect(n, locations, colors, s, &counts);
        weighColors(&table, &counts, &weights);
        probabilities[s] = colorProbability(&weights, addHalfTruncate(colors[s]));
    }
    return logSum(probabilities, n);
}
