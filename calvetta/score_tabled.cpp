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

// Stretches b from `from` to `to`: b's neighbours lie in b - 1, b and b + 1,
// all in the ring by the time b is scored. A run that starts past 0 fills
// the stretch before it too; the ring's other quarter, stale, is never read.
// One thread; with workers.interrupted it polls every pollStretches.
const int64_t pollStretches = 64;

bool scoreStretchRun(const StretchPlan &plan, const int64_t *start, const uint32_t *entries, double *grouped,
                     int64_t from, int64_t to, WeightTable *weights, CellTable *table, const Workers *polled)
{
    if (from > 0)
        fillStretch(table, plan, start, entries, from - 1);
    fillStretch(table, plan, start, entries, from);
    for (int64_t b = from; b < to; ++b) {
        if (b + 1 < plan.count)
            fillStretch(table, plan, start, entries, b + 1);
        scoreGroup(table, weights, entries, start[b], start[b + 1], grouped);
        if (polled && polled->interrupted && b % pollStretches == pollStretches - 1 && polled->interrupted())
            return false;
    }
    return true;
}

// Runs of stretches of at least runItems items each (the last may be
// short), each a task with a ring and room for crowded cells of its own.
const int64_t runItems = int64_t{1} << 18;

struct StretchRuns {
    int64_t count = 0;
    int64_t *first = nullptr;  // count + 1 stretch numbers
    int64_t crowdedRoom = 0;   // enough for any run's filled stretches
};

// The runs, into first (plan.count + 1 slots), and the room they need: a
// crowded cell holds 16 items or more of what its run fills.
StretchRuns planRuns(const StretchPlan &plan, const int64_t *start, int64_t *first)
{
    StretchRuns runs;
    runs.first = first;
    first[0] = 0;
    for (int64_t b = 0; b < plan.count;) {
        int64_t end = b + 1;
        while (end < plan.count && start[end] - start[b] < runItems)
            ++end;
        const int64_t filledFrom = start[b > 0 ? b - 1 : 0], filledTo = start[std::min(end + 1, plan.count)];
        runs.crowdedRoom = std::max(runs.crowdedRoom, (filledTo - filledFrom) / 16 + 1);
        first[++runs.count] = end;
        b = end;
    }
    return runs;
}

size_t runBytes(const StretchPlan &plan, const StretchRuns &runs)
{
    return static_cast<size_t>(ringCells(plan)) * sizeof(uint64_t) +
           static_cast<size_t>(runs.crowdedRoom) * sizeof(CrowdedCell);
}

bool scoreAll(const StretchPlan &plan, const TabledScratch &t, const uint32_t *entries, const WeightTable &weights,
              const Workers &workers)
{
    WeightTable own = weights;
    CellTable table{t.ring, static_cast<uint32_t>(ringCells(plan) - 1), t.crowded, 0};
    return scoreStretchRun(plan, t.start, entries, t.grouped, 0, plan.count, &own, &table, &workers);
}

bool scoreRuns(const StretchPlan &plan, const TabledScratch &t, const uint32_t *entries, const WeightTable &weights,
               const Workers &workers, int threads, const StretchRuns &runs, size_t perWorker)
{
    char *rooms = static_cast<char *>(
        takeScratch(perWorker * static_cast<size_t>(threads), "Cannot get memory for the cell index."));
    const bool done = runTasks(workers, threads, runs.count, [&](int64_t r, int worker) {
        auto *ring = reinterpret_cast<uint64_t *>(rooms + perWorker * static_cast<size_t>(worker));
        auto *crowded = reinterpret_cast<CrowdedCell *>(ring + ringCells(plan));
        CellTable table{ring, static_cast<uint32_t>(ringCells(plan) - 1), crowded, 0};
        WeightTable own = weights;
        scoreStretchRun(plan, t.start, entries, t.grouped, runs.first[r], runs.first[r + 1], &own, &table, nullptr);
    });
    releaseScratch(rooms);
    return done;
}

// On the workers' threads where the runs are several and each worker's ring
// and room fit in what the sort would have taken beyond the table's block
// (budget bytes): two more blocks of scratch. Else on this thread alone.
bool scoreStretches(const StretchPlan &plan, const TabledScratch &t, const uint32_t *entries, int64_t n,
                    const WeightTable &weights, const Workers &workers, size_t budget)
{
    const size_t firstBytes = static_cast<size_t>(plan.count + 1) * sizeof(int64_t);
    if (threadsFor(workers, 2, n * 8) <= 1 || budget <= firstBytes)
        return scoreAll(plan, t, entries, weights, workers);
    int64_t *first = static_cast<int64_t *>(takeScratch(firstBytes, "Cannot get memory for the cell index."));
    const StretchRuns runs = planRuns(plan, t.start, first);
    const size_t perWorker = runBytes(plan, runs);
    const int64_t affordable = static_cast<int64_t>((budget - firstBytes) / perWorker);
    const int threads = threadsFor(Workers{static_cast<int>(std::min<int64_t>(workers.threads, affordable)), nullptr},
                                   runs.count, n * 8);
    const bool done = threads <= 1 ? scoreAll(plan, t, entries, weights, workers)
                                   : scoreRuns(plan, t, entries, weights, workers, threads, runs, perWorker);
    releaseScratch(first);
    return done;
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

// On threads the logarithms need a block of their own, taken once the
// threads' rings are given back: the probabilities in grouped order are
// read until the last block ends.
double *ungroupLogs(int64_t n, const Workers &workers)
{
    if (threadsFor(workers, itemBlocks(n), n * 8) <= 1)
        return nullptr;
    const size_t bytes = static_cast<size_t>(n) * sizeof(double);
    void *logs = takeScratch(bytes, "Cannot get memory for the cell index.");
    adviseHugePages(logs, bytes);
    return static_cast<double *>(logs);
}

}  // namespace

size_t tabledScratchBytes(int64_t n, const CellRange &range) { return tabledBytes(n, planStretches(range)); }

// The threads' rings and rooms keep all scratch within the sort's bytes an item.
const size_t sortLikeBytes = 24;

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
        const size_t sortBytes = sortLikeBytes * static_cast<size_t>(n);
        if (scoreStretches(plan, t, entries, n, weights, task.workers, bytes < sortBytes ? sortBytes - bytes : 0)) {
            double isolated[8];
            isolatedProbabilities(&weights, isolated);
            double *logs = ungroupLogs(n, task.workers);
            ungroupProbabilities(plan, n, locations, colors, t.start, t.cursors, t.grouped, isolated,
                                 probabilities, logs, task.workers, &logTotal);
            releaseScratch(logs);
        }
    }
    releaseScratch(block);
    return logTotal;
}
