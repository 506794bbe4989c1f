// The items grouped by stretch of cells (cell_stretches.h), each stretch
// counted against a table of the cells around it (cell_table.h), and the
// codes put back in input order: four passes over the items (count, place,
// code, put back), each sequential or within the caches, and no sort. The
// codes themselves hold the table's entries until the last pass.
#include "count_ways.h"

#include "cell_stretches.h"
#include "cell_table.h"
#include "grid_rounding.h"
#include "huge_pages.h"

#include <algorithm>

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

// Clears stretch b's quarter of the ring and counts its items in.
void countStretchIn(CellTable *table, const StretchPlan &plan, const int64_t *start, const uint32_t *entries,
                    int64_t b)
{
    const uint32_t width = uint32_t{1} << plan.shift;
    clearCells(table, static_cast<uint32_t>(b & 3) * width, width);
    for (int64_t j = start[b]; j < start[b + 1]; ++j)
        addEntry(table, entries[j]);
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

// Stretch b's neighbours lie in b - 1, b and b + 1, all in the ring by now.
template <typename Code>
void codeStretches(const StretchPlan &plan, const TabledBlock<Code> &t, const uint32_t *entries, CellTable *table,
                   PatternBook *book)
{
    countStretchIn(table, plan, t.start, entries, 0);
    for (int64_t b = 0; b < plan.count; ++b) {
        if (b + 1 < plan.count)
            countStretchIn(table, plan, t.start, entries, b + 1);
        for (int64_t j = t.start[b]; j < t.start[b + 1]; ++j)
            t.grouped[j] = static_cast<Code>(patternOfEntry(table, entries[j], book) << 3 | entryColor(entries[j]));
    }
}

// Items on INT32_MIN, apart from all others (tableServes), have no
// neighbours: the pattern of no counts.
template <typename Code>
void ungroupCodes(const StretchPlan &plan, int64_t n, const double *locations, const double *colors,
                  const TabledBlock<Code> &t, Code *codes, PatternBook *book)
{
    std::copy(t.start, t.start + plan.count, t.cursor);
    for (int64_t s = 0; s < n; ++s) {
        const int32_t cell = addHalfTruncate(locations[s]);
        if (cell != INT32_MIN) {
            codes[s] = t.grouped[t.cursor[(cell - plan.origin) >> plan.shift]++];
        } else {
            const int32_t color = addHalfTruncate(colors[s]);
            codes[s] = static_cast<Code>(book->numberOf(NeighborCounts{}) << 3 | (isColor(color) ? color : 0));
        }
    }
}

}  // namespace

template <typename Code>
size_t tabledCountBytes(int64_t n, const CellRange &range)
{
    return blockBytes<Code>(n, planStretches(range));
}

template <typename Code>
void countTabled(int64_t n, const double *locations, const double *colors, const CellRange &range, Scratch scratch,
                 Code *codes, PatternBook *book)
{
    const StretchPlan plan = planStretches(range);
    const size_t bytes = blockBytes<Code>(n, plan);
    void *block = scratch.take(bytes, "Cannot get memory for the cell index.");
    adviseHugePages(block, bytes);
    const TabledBlock<Code> t = carveBlock<Code>(block, n, plan);
    uint32_t *entries = reinterpret_cast<uint32_t *>(codes);
    groupByStretch(plan, n, locations, colors, t.start, t.cursor, entries, Workers{});  // one thread, no interrupt
    CellTable table{t.ring, static_cast<uint32_t>(ringCells(plan) - 1), t.crowded, 0};
    codeStretches(plan, t, entries, &table, book);
    ungroupCodes(plan, n, locations, colors, t, codes, book);
    scratch.release(block);
}

template size_t tabledCountBytes<uint32_t>(int64_t, const CellRange &);
template size_t tabledCountBytes<uint64_t>(int64_t, const CellRange &);
template void countTabled(int64_t, const double *, const double *, const CellRange &, Scratch, uint32_t *,
                          PatternBook *);
template void countTabled(int64_t, const double *, const double *, const CellRange &, Scratch, uint64_t *,
                          PatternBook *);
