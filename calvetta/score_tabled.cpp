// The items grouped by stretch of cells, each stretch scored against a table
// of the cells around it, and the probabilities put back in input order:
// four passes over the items (count, place, score, put back), each
// sequential or within the caches, and no sort. All but the scoring run in
// blocks of items on the workers' threads (cell_stretches.h).
#include "score_tabled.h"

#include "cell_stretches.h"
#include "cell_table.h"
#include "grid_rounding.h"
#include "host_scratch.h"
#include "huge_pages.h"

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

// Clears stretch b's quarter of the ring and counts its items in.
void fillStretch(CellTable *table, const StretchPlan &plan, const int64_t *start, const uint32_t *entries,
                 int64_t b)
{
    const uint32_t width = uint32_t{1} << plan.shift;
    clearCells(table, static_cast<uint32_t>(b & 3) * width, width);
    for (int64_t j = start[b]; j < start[b + 1]; ++j)
        addEntry(table, entries[j]);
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

void scoreGroup(const CellTable *table, WeightTable *weights, const uint32_t *entries, int64_t begin,
                int64_t end, double *grouped)
{
    for (int64_t j = begin; j < end; ++j)
        grouped[j] = entryProbability(table, weights, entries[j]);
}

// Stretch b's neighbours lie in b - 1, b and b + 1, all in the ring by now.
// One thread, which polls for an interrupt every pollStretches.
const int64_t pollStretches = 64;

bool scoreStretches(const StretchPlan &plan, const TabledScratch &t, const uint32_t *entries,
                    WeightTable *weights, CellTable *table, const Workers &workers)
{
    fillStretch(table, plan, t.start, entries, 0);
    for (int64_t b = 0; b < plan.count; ++b) {
        if (b + 1 < plan.count)
            fillStretch(table, plan, t.start, entries, b + 1);
        scoreGroup(table, weights, entries, t.start[b], t.start[b + 1], t.grouped);
        if (b % pollStretches == pollStretches - 1 && workers.interrupted && workers.interrupted())
            return false;
    }
    return true;
}

// Items on INT32_MIN, apart from all others, have no neighbours: by color.
void isolatedProbabilities(WeightTable *weights, double *isolated)
{
    const NeighborCounts none{};
    ColorWeights colorWeights;
    weighColors(weights, &none, &colorWeights);
    for (int32_t color = 0; color <= 7; ++color)
        isolated[color] = colorProbability(&colorWeights, color);
}

}  // namespace

size_t tabledScratchBytes(int64_t n, const CellRange &range) { return tabledBytes(n, planStretches(range)); }

// The entries, 4 bytes an item, live in probabilities until the last pass
// overwrites them.
double scoreItemsTabled(const ScoringTask &task, const CellRange &range)
{
    const int64_t n = task.n;
    const double *locations = task.locations, *colors = task.colors;
    double *probabilities = task.probabilities;
    const StretchPlan plan = planStretches(range);
    const size_t bytes = tabledBytes(n, plan);
    void *block = takeScratch(bytes, "Cannot get memory for the cell index.");
    adviseHugePages(block, bytes);
    const TabledScratch t = carve(block, n, plan);
    uint32_t *entries = reinterpret_cast<uint32_t *>(probabilities);
    double logTotal = 0.0;
    if (groupByStretch(plan, n, locations, colors, t.start, t.cursors, entries, task.workers)) {
        WeightTable weights;
        startWeightTable(&weights, task.betaV, task.betaH);
        fillWeightTable(&weights);
        CellTable table{t.ring, static_cast<uint32_t>(ringCells(plan) - 1), t.crowded, 0};
        if (scoreStretches(plan, t, entries, &weights, &table, task.workers)) {
            double isolated[8];
            isolatedProbabilities(&weights, isolated);
            ungroupProbabilities(plan, n, locations, colors, t.start, t.cursors, t.grouped, isolated,
                                 probabilities, task.workers, &logTotal);
        }
    }
    releaseScratch(block);
    return logTotal;
}
