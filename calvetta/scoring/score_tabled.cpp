// The items grouped by stretch of cells, each stretch scored against a table
// of the cells around it, and the probabilities put back in input order:
// four passes over the items (count, place, score, put back), each
// sequential or within the caches, and no sort. On the workers' threads
// the count, place and put back go in blocks of items (cell_stretches.h),
// the scoring in runs of stretches (stretch_walk.h).
#include "score_tabled.h"

#include "cells/cell_stretches.h"
#include "cells/cell_table.h"
#include "cells/grid_rounding.h"
#include "huge_pages.h"
#include "cells/stretch_walk.h"

#include <algorithm>

namespace {

// The scratch, in one block: the probabilities in grouped order, the ring
// of cells, the group starts and cursors, and room for crowded cells.
struct TabledScratch {
    double *grouped;
    uint64_t *ring;
    int64_t *start, *cursors;
    CrowdedCell *crowded;
};

// The cursors: a row of a stretch's worth for each block of items.
size_t tabledBytes(int64_t n, const StretchPlan &plan)
{
    const size_t items = static_cast<size_t>(n), groups = static_cast<size_t>(plan.count);
    const size_t cursors = static_cast<size_t>(itemBlocks(n)) * groups;
    return items * sizeof(double) + static_cast<size_t>(ringCells(plan)) * sizeof(uint64_t) +
           (groups + 1 + cursors) * sizeof(int64_t) + items / 16 * sizeof(CrowdedCell);
}

TabledScratch carve(void *block, int64_t n, const StretchPlan &plan)
{
    TabledScratch t;
    t.grouped = static_cast<double *>(block);
    t.ring = reinterpret_cast<uint64_t *>(t.grouped + n);
    t.start = reinterpret_cast<int64_t *>(t.ring + ringCells(plan));
    t.cursors = t.start + plan.count + 1;
    t.crowded = reinterpret_cast<CrowdedCell *>(t.cursors + itemBlocks(n) * plan.count);
    return t;
}

double entryProbability(const CellTable *table, WeightTable *weights, uint32_t entry)
{
    uint64_t packed;
    double probability;
    const int32_t color = entryColor(entry);
    if (packedNeighbors(table, entry, &packed) && packedProbability(weights, packed, color, &probability))
        return probability;
    NeighborCounts counts;
    ColorWeights colorWeights;
    tableNeighbors(table, entry, &counts);
    weighColors(weights, &counts, &colorWeights);
    return colorProbability(&colorWeights, color);
}

// On the workers' threads where the runs are several and each worker's ring
// and room fit in what the sort would have taken beyond the table's block
// (budget bytes). Else on this thread alone, with the block's ring.
bool scoreStretches(const StretchPlan &plan, const TabledScratch &t, const uint32_t *entries, int64_t n,
                    const WeightTable &weights, const Workers &workers, size_t budget, Scratch scratch)
{
    StretchRuns runs = planStretchRuns(plan, t.start, n, workers, budget, scratch);
    const CellTable single{t.ring, static_cast<uint32_t>(ringCells(plan) - 1), t.crowded, 0};
    const bool done = walkStretchRuns(
        plan, runs, single, workers, [&](int64_t, int64_t from, int64_t to, CellTable *table, const Workers *polled) {
            WeightTable own = weights;
            return walkStretches(plan, t.start, entries, from, to, table, polled,
                                 [&](int64_t j) { t.grouped[j] = entryProbability(table, &own, entries[j]); });
        });
    releaseStretchRuns(&runs, scratch);
    return done;
}

// Items on INT32_MIN, apart from all others, have no neighbours: by color.
void isolatedProbabilities(WeightTable *weights, double *isolated)
{
    const NeighborCounts none{};
    ColorWeights colorWeights;
    weighColors(weights, &none, &colorWeights);
    for (int32_t color = 0; color <= colorCount; ++color)
        isolated[color] = colorProbability(&colorWeights, color);
}

// On threads the logarithms' ring (cell_stretches.h) lives in the room for
// crowded cells, unused once the items are scored, where it fits; else it
// takes a block of its own (*taken), once the threads' rings are given back.
double *logRing(int64_t n, const Workers &workers, const TabledScratch &t, Scratch scratch, int64_t *slots,
                void **taken)
{
    *taken = nullptr;
    const size_t room = static_cast<size_t>(n / 16) * sizeof(CrowdedCell);
    *slots = logRingSlots(n, workers, room);
    const size_t bytes = static_cast<size_t>(*slots * itemBlock) * sizeof(double);
    if (bytes == 0)
        return nullptr;
    if (bytes <= room)
        return reinterpret_cast<double *>(t.crowded);
    *taken = scratch.take(bytes, "Cannot get memory for the cell index.");
    return static_cast<double *>(*taken);
}

}  // namespace

size_t tabledScratchBytes(int64_t n, const CellRange &range) { return tabledBytes(n, planStretches(range)); }

// The threads' rings and rooms keep all scratch within the sort's bytes an item.
const size_t sortLikeBytes = 24;

// The entries, 4 bytes an item, live in probabilities until the last pass
// overwrites them.
double scoreItemsTabled(const ScoringTask &task, const CellRange &range, Scratch scratch)
{
    const int64_t n = task.n;
    const double *locations = task.locations, *colors = task.colors;
    double *probabilities = task.probabilities;
    const StretchPlan plan = planStretches(range);
    const size_t bytes = tabledBytes(n, plan);
    void *block = scratch.take(bytes, "Cannot get memory for the cell index.");
    adviseHugePages(block, bytes);
    const TabledScratch t = carve(block, n, plan);
    uint32_t *entries = reinterpret_cast<uint32_t *>(probabilities);
    double logTotal = 0.0;
    if (groupByStretch(plan, n, locations, colors, t.start, t.cursors, entries, task.workers)) {
        WeightTable weights;
        startWeightTable(&weights, task.betaV, task.betaH);
        fillWeightTable(&weights);
        const size_t sortBytes = sortLikeBytes * static_cast<size_t>(n);
        if (scoreStretches(plan, t, entries, n, weights, task.workers, bytes < sortBytes ? sortBytes - bytes : 0,
                           scratch)) {
            double isolated[8];
            isolatedProbabilities(&weights, isolated);
            int64_t slots;
            void *taken;
            double *logs = logRing(n, task.workers, t, scratch, &slots, &taken);
            ungroupProbabilities(plan, n, locations, colors, t.start, t.cursors, t.grouped, isolated,
                                 probabilities, logs, slots, task.workers, &logTotal);
            scratch.release(taken);
        }
    }
    scratch.release(block);
    return logTotal;
}
