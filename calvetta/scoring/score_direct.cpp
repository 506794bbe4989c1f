#include "score_direct.h"

#include "color_weights.h"
#include "cells/grid_rounding.h"
#include "log_sum.h"

namespace {

// The four neighbour tests of item s against every item, in one pass rather
// than one per color. Cells are 64-bit so that cell + gridWidth cannot wrap onto
// INT32_MIN, the cell of NaN and out-of-range locations.
void countDirect(const ScoringTask &task, int64_t s, NeighborCounts *counts)
{
    const double *locations = task.locations, *colors = task.colors;
    *counts = NeighborCounts{};
    const int64_t cell = addHalfTruncate(locations[s]);
    const double row = gridRow(locations[s]);
    for (int64_t t = 0; t < task.n; ++t) {
        const int32_t color = addHalfTruncate(colors[t]);
        if (!isColor(color))
            continue;
        const int64_t other = addHalfTruncate(locations[t]);
        if (other == cell + gridWidth || other == cell - gridWidth)
            ++counts->vertical[color - 1];
        else if ((other == cell + 1 || other == cell - 1) && gridRow(locations[t]) == row)
            ++counts->horizontal[color - 1];
    }
}

}  // namespace

double scoreItemsDirect(const ScoringTask &task)
{
    WeightTable table;
    startWeightTable(&table, task.betaV, task.betaH);
    for (int64_t s = 0; s < task.n; ++s) {
        NeighborCounts counts;
        ColorWeights weights;
        countDirect(task, s, &counts);
        weighColors(&table, &counts, &weights);
        task.probabilities[s] = colorProbability(&weights, addHalfTruncate(task.colors[s]));
    }
    return logSum(task.probabilities, task.n);
}
