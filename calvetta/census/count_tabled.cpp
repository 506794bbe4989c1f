// The items grouped by stretch of cells (cell_stretches.h), each stretch
// counted against a table of the cells around it (cell_table.h), and the
// codes put back in input order: four passes over the items (count, place,
// code, put back), each sequential or within the caches, and no sort. The
// codes themselves hold the table's entries until the last pass. On threads
// each run of stretches (stretch_walk.h) numbers its patterns in a book of
// its own; the books are then merged in run order, which numbers every
// pattern as one walk over all the runs would, and the codes are renumbered
// on their way back to input order.
#include "count_ways.h"

#include "cells/cell_stretches.h"
#include "cells/cell_table.h"
#include "cells/grid_rounding.h"
#include "huge_pages.h"
#include "cells/stretch_walk.h"

#include <algorithm>
#include <vector>

namespace {

template <typename Code>
struct TabledBlock {
    Code *grouped;  // the codes in grouped order
    uint64_t *ring;
    int64_t *start, *cursor;
    CrowdedCell *crowded;
};

template <typename Code>
size_t blockBytes(int64_t n, const StretchPlan &plan)
{
    const size_t items = static_cast<size_t>(n), groups = static_cast<size_t>(plan.count);
    const size_t cursors = static_cast<size_t>(itemBlocks(n)) * groups;  // a row of cursors per block of items
    return items * sizeof(Code) + static_cast<size_t>(ringCells(plan)) * sizeof(uint64_t) +
           (groups + 1 + std::max(cursors, groups)) * sizeof(int64_t) + items / 16 * sizeof(CrowdedCell);
}

// The ring first: its 8-byte cells stay aligned whatever the codes' width.
template <typename Code>
TabledBlock<Code> carveBlock(void *block, int64_t n, const StretchPlan &plan)
{
    TabledBlock<Code> t;
    t.ring = static_cast<uint64_t *>(block);
    t.start = reinterpret_cast<int64_t *>(t.ring + ringCells(plan));
    t.cursor = t.start + plan.count + 1;
    t.crowded = reinterpret_cast<CrowdedCell *>(t.cursor + std::max(itemBlocks(n) * plan.count, plan.count));
    t.grouped = reinterpret_cast<Code *>(t.crowded + n / 16);
    return t;
}

uint64_t patternOfEntry(const CellTable *table, uint32_t entry, PatternBook *book)
{
    uint64_t packed;
    if (packedNeighbors(table, entry, &packed))
        return book->numberOfPacked(packed);
    NeighborCounts counts;
    tableNeighbors(table, entry, &counts);
    return book->numberOf(counts);
}

template <typename Code>
Code codeOfEntry(const CellTable *table, uint32_t entry, PatternBook *book)
{
    return static_cast<Code>(patternOfEntry(table, entry, book) << 3 | entryColor(entry));
}

// Items on INT32_MIN, apart from all others (tableServes), have no
// neighbours: the pattern of no counts, numbered after every other as one
// walk numbers it. A run's codes are renumbered through its map, if any.
template <typename Code>
struct Ungrouping {
    const StretchPlan *plan;
    const double *locations, *colors;
    const Code *grouped;
    uint64_t isolated;                   // the no-counts pattern's number, where needed
    const int64_t *runOfGroup;           // null: the codes are numbered already
    const std::vector<uint64_t> *maps;   // a run's local numbers to the book's
};

template <typename Code>
void ungroupBlock(const Ungrouping<Code> &u, int64_t from, int64_t to, int64_t *cursor, Code *codes)
{
    for (int64_t s = from; s < to; ++s) {
        const int32_t cell = addHalfTruncate(u.locations[s]);
        if (cell != INT32_MIN) {
            const int64_t group = (cell - u.plan->origin) >> u.plan->shift;
            const Code code = u.grouped[cursor[group]++];
            codes[s] = u.runOfGroup ? static_cast<Code>(u.maps[u.runOfGroup[group]][code >> 3] << 3 | (code & 7))
                                    : code;
        } else {
            const int32_t color = addHalfTruncate(u.colors[s]);
            codes[s] = static_cast<Code>(u.isolated << 3 | (isColor(color) ? color : 0));
        }
    }
}

}  // namespace

template <typename Code>
size_t tabledCountBytes(int64_t n, const CellRange &range)
{
    return blockBytes<Code>(n, planStretches(range));
}

// The threads' rings and rooms keep all scratch within the sort's bytes an item.
const size_t sortLikeBytes = 24;

// Each pass polls the workers' interrupt; the first that sees it ends the
// count, false, its scratch given back.
template <typename Code>
bool countTabled(int64_t n, const double *locations, const double *colors, const CellRange &range, Scratch scratch,
                 Code *codes, PatternBook *book, const Workers &workers)
{
    const StretchPlan plan = planStretches(range);
    const size_t bytes = blockBytes<Code>(n, plan);
    void *block = scratch.take(bytes, "Cannot get memory for the cell index.");
    adviseHugePages(block, bytes);
    const TabledBlock<Code> t = carveBlock<Code>(block, n, plan);
    uint32_t *entries = reinterpret_cast<uint32_t *>(codes);
    const Workers counting{workers.threads, workers.interrupted, workers.call};
    if (!groupByStretch(plan, n, locations, colors, t.start, t.cursor, entries, counting)) {
        scratch.release(block);
        return false;
    }
    const size_t sortBytes = sortLikeBytes * static_cast<size_t>(n);
    StretchRuns runs = planStretchRuns(plan, t.start, n, counting, bytes < sortBytes ? sortBytes - bytes : 0, scratch);
    const bool several = runs.threads > 1;
    std::vector<std::vector<NeighborCounts>> local(several ? static_cast<size_t>(runs.count) : 0);
    const CellTable single{t.ring, static_cast<uint32_t>(ringCells(plan) - 1), t.crowded, 0};
    const bool walked = walkStretchRuns(plan, runs, single, counting,
                    [&](int64_t r, int64_t from, int64_t to, CellTable *table, const Workers *polled) {
                        const auto walk = [&](PatternBook *numbering) {
                            return walkStretches(plan, t.start, entries, from, to, table, polled, [&](int64_t j) {
                                t.grouped[j] = codeOfEntry<Code>(table, entries[j], numbering);
                            });
                        };
                        if (!several)
                            return walk(book);
                        PatternBook own(&local[static_cast<size_t>(r)]);
                        return walk(&own);
                    });
    if (!walked) {
        releaseStretchRuns(&runs, scratch);
        scratch.release(block);
        return false;
    }
    const std::vector<std::vector<uint64_t>> maps = mergeBooks(local, book);
    std::vector<int64_t> runOfGroup(several ? static_cast<size_t>(plan.count) : 0);
    for (int64_t r = 0; several && r < runs.count; ++r)
        std::fill(runOfGroup.begin() + runs.first[r], runOfGroup.begin() + runs.first[r + 1], r);
    releaseStretchRuns(&runs, scratch);
    const uint64_t isolated = range.anyAtMinimum ? book->numberOf(NeighborCounts{}) : 0;
    const Ungrouping<Code> u{&plan, locations, colors, t.grouped, isolated,
                             several ? runOfGroup.data() : nullptr, maps.data()};
    const bool done = runTasks(counting, threadsFor(counting, itemBlocks(n), n * 8), itemBlocks(n), [&](int64_t b, int) {
        int64_t *cursor = b == 0 ? t.start : t.cursor + (b - 1) * plan.count;
        ungroupBlock(u, b * itemBlock, std::min(n, (b + 1) * itemBlock), cursor, codes);
    });
    scratch.release(block);
    return done;
}

template size_t tabledCountBytes<uint32_t>(int64_t, const CellRange &);
template size_t tabledCountBytes<uint64_t>(int64_t, const CellRange &);
template bool countTabled(int64_t, const double *, const double *, const CellRange &, Scratch, uint32_t *,
                          PatternBook *, const Workers &);
template bool countTabled(int64_t, const double *, const double *, const CellRange &, Scratch, uint64_t *,
                          PatternBook *, const Workers &);
