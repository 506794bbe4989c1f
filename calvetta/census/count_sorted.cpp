// The items sorted by cell and, within a cell, by row slot (cell_index.h).
// The walk visits the cells in ascending order; the runs of the cells 4
// and 1 below and above are found by four cursors that only move forward,
// so the walk is linear after the sort. All items of one cell and slot have
// the same counts: they are counted, and their pattern looked up, once.
#include "count_ways.h"

#include "cells/cell_index.h"
#include "cells/grid_rounding.h"

#include <vector>

namespace {

template <typename Item>
struct CellWalk {
    const Item *index;
    int64_t n;
    int64_t below4, below1, above1, above4;  // cursors at the runs of cell - gridWidth, - 1, + 1, + 4
};

template <typename Item>
int64_t firstAtOrPast(const CellWalk<Item> &w, int64_t from, int64_t cell)
{
    while (from < w.n && w.index[from].cell < cell)
        ++from;
    return from;
}

// Adds the colors of the items of `cell` from `from` on that `take`.
template <typename Item, typename Take>
void addColors(const CellWalk<Item> &w, int64_t from, int64_t cell, Take take, int32_t *counts)
{
    for (int64_t j = from; j < w.n && w.index[j].cell == cell; ++j)
        if (w.index[j].color != 0 && take(w.index[j]))
            ++counts[w.index[j].color - 1];
}

// A vertical neighbour is in any slot; a horizontal one in the slot that
// shares the item's row, and a slot outside 0..1 is no row at all.
template <typename Item>
void addCell(const CellWalk<Item> &w, int64_t from, int64_t cell, int32_t *counts)
{
    addColors(w, from, cell, [](const Item &) { return true; }, counts);
}

template <typename Item>
void addSlot(const CellWalk<Item> &w, int64_t from, int64_t cell, int slot, int32_t *counts)
{
    if (slot == 0 || slot == 1)
        addColors(w, from, cell, [slot](const Item &t) { return t.slot == slot; }, counts);
}

template <typename Item>
NeighborCounts countsOf(const CellWalk<Item> &w, int64_t cell, int slot)
{
    NeighborCounts counts{};
    addCell(w, w.below4, cell - gridWidth, counts.vertical);
    addCell(w, w.above4, cell + gridWidth, counts.vertical);
    addSlot(w, w.below1, cell - 1, leftSlot(cell, slot), counts.horizontal);
    addSlot(w, w.above1, cell + 1, rightSlot(cell, slot), counts.horizontal);
    return counts;
}

// Cells in 64 bits: cell + gridWidth of the largest cell must not wrap onto
// INT32_MIN, the cell of NaN and out-of-range locations.
template <typename Item, typename Code>
int64_t codeCell(CellWalk<Item> *w, int64_t begin, PatternBook *book, Code *codes)
{
    const int64_t cell = w->index[begin].cell;
    w->below4 = firstAtOrPast(*w, w->below4, cell - gridWidth);
    w->below1 = firstAtOrPast(*w, w->below1, cell - 1);
    w->above1 = firstAtOrPast(*w, w->above1, cell + 1);
    w->above4 = firstAtOrPast(*w, w->above4, cell + gridWidth);
    int64_t j = begin;
    while (j < w->n && w->index[j].cell == cell) {
        const int slot = w->index[j].slot;
        const uint64_t pattern = book->numberOf(countsOf(*w, cell, slot));
        for (; j < w->n && w->index[j].cell == cell && w->index[j].slot == slot; ++j)
            codes[w->index[j].item] = static_cast<Code>(pattern << 3 | w->index[j].color);
    }
    return j;
}

template <typename Item, typename Code>
void codeCells(CellWalk<Item> *w, int64_t from, int64_t to, PatternBook *book, Code *codes)
{
    for (int64_t begin = from; begin < to;)
        begin = codeCell(w, begin, book, codes);
}

// On threads each part of the index (cell_index.h) numbers its patterns in
// a book of its own; the books merged in part order number every pattern
// as one walk would, and each part then renumbers its items' codes.
template <typename Item, typename Code>
bool codeParts(const Item *index, int64_t n, PatternBook *book, Code *codes, const Workers &workers, int threads)
{
    const int64_t parts = indexParts(n);
    std::vector<std::vector<NeighborCounts>> local(static_cast<size_t>(parts));
    const auto each = [&](auto &&work) {
        return runTasks(workers, threads, parts, [&](int64_t c, int) {
            const int64_t from = partStart(index, n, c), to = partStart(index, n, c + 1);
            if (from < to)
                work(c, from, to);
        });
    };
    const bool numbered = each([&](int64_t c, int64_t from, int64_t to) {
        const int64_t cursor = firstOfCell(index, n, int64_t{index[from].cell} - gridWidth);
        CellWalk<Item> walk{index, n, cursor, cursor, cursor, cursor};
        PatternBook own(&local[static_cast<size_t>(c)]);
        codeCells(&walk, from, to, &own, codes);
    });
    if (!numbered)
        return false;
    const std::vector<std::vector<uint64_t>> maps = mergeBooks(local, book);
    return each([&](int64_t c, int64_t from, int64_t to) {
        const std::vector<uint64_t> &map = maps[static_cast<size_t>(c)];
        for (int64_t j = from; j < to; ++j) {
            Code &code = codes[index[j].item];
            code = static_cast<Code>(map[code >> 3] << 3 | (code & 7));
        }
    });
}

// One walk over the parts in order, polling between them: the same codes
// as one walk over the whole index, since no cell is split.
template <typename Item, typename Code>
bool codeInOrder(const Item *index, int64_t n, PatternBook *book, Code *codes, const Workers &workers)
{
    CellWalk<Item> walk{index, n, 0, 0, 0, 0};
    for (int64_t c = 0; c < indexParts(n); ++c) {
        codeCells(&walk, partStart(index, n, c), partStart(index, n, c + 1), book, codes);
        if (workers.interrupted && c + 1 < indexParts(n) && pollInterrupt(workers))
            return false;
    }
    return true;
}

// The sort and the walk on the workers' threads.
template <typename Index, typename Code>
bool walkCells(int64_t n, const double *locations, const double *colors, Scratch scratch, Code *codes,
               PatternBook *book, const Workers &workers)
{
    using Item = IndexedItem<Index>;
    void *block = scratch.take(2 * static_cast<size_t>(n) * sizeof(Item), "Cannot get memory for the cell index.");
    Item *entries = static_cast<Item *>(block);
    const Workers polled{workers.threads, workers.interrupted, workers.call};
    const Item *index = buildCellIndex<Index>(n, locations, colors, entries, entries + n, polled);
    const int threads = threadsFor(polled, indexParts(n), n * 8);
    bool done = index != nullptr;
    if (done && threads > 1)
        done = codeParts(index, n, book, codes, polled, threads);
    else if (done)
        done = codeInOrder(index, n, book, codes, polled);
    scratch.release(block);
    return done;
}

}  // namespace

template <typename Code>
bool countSorted(int64_t n, const double *locations, const double *colors, Scratch scratch, Code *codes,
                 PatternBook *book, const Workers &workers)
{
    if (n > static_cast<int64_t>(UINT32_MAX))
        return walkCells<uint64_t>(n, locations, colors, scratch, codes, book, workers);
    return walkCells<uint32_t>(n, locations, colors, scratch, codes, book, workers);
}

template bool countSorted(int64_t, const double *, const double *, Scratch, uint32_t *, PatternBook *,
                          const Workers &);
template bool countSorted(int64_t, const double *, const double *, Scratch, uint64_t *, PatternBook *,
                          const Workers &);
