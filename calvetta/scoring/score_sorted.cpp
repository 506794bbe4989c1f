// One walk over the cells in order. The runs of the four neighbour cells are
// found by cursors that only move forward, and within a neighbour run the
// items of a row slot by a cursor that moves forward as the slots of the
// cell do, so the walk is linear after the sort. Items of one cell and slot
// have the same counts: their weights are taken once.
#include "score_sorted.h"

#include "cells/cell_index.h"
#include "color_weights.h"
#include "cells/grid_rounding.h"
#include "log_sum.h"

#include <algorithm>

namespace {

template <typename Item>
struct Walk {
    const Item *index;
    int64_t n;
    double *probabilities;
    WeightTable table;
    int64_t above, below, left, right;  // at the runs of cell - gridWidth, + 4, - 1, + 1
};

template <typename Item>
int64_t seekCell(const Walk<Item> *w, int64_t from, int64_t cell)
{
    while (from < w->n && w->index[from].cell < cell)
        ++from;
    return from;
}

template <typename Item>
int64_t cellEnd(const Walk<Item> *w, int64_t begin)
{
    int64_t end = begin;
    while (end < w->n && w->index[end].cell == w->index[begin].cell)
        ++end;
    return end;
}

template <typename Item>
int64_t slotEnd(const Walk<Item> *w, int64_t begin, int64_t end)
{
    int64_t next = begin + 1;
    while (next < end && w->index[next].slot == w->index[begin].slot)
        ++next;
    return next;
}

// Adds the colors of the run of `cell` that starts at or after `from`.
template <typename Item>
void tallyCell(const Walk<Item> *w, int64_t from, int64_t cell, int32_t *counts)
{
    for (int64_t j = from; j < w->n && w->index[j].cell == cell; ++j)
        if (isColor(w->index[j].color))
            ++counts[w->index[j].color - 1];
}

// The cursor moves past the lower slots; a slot outside 0..1 matches nothing.
template <typename Item>
void tallySlot(const Walk<Item> *w, int64_t *cursor, int64_t cell, int slot, int32_t *counts)
{
    if (slot != 0 && slot != 1)
        return;
    int64_t j = *cursor;
    while (j < w->n && w->index[j].cell == cell && w->index[j].slot < slot)
        ++j;
    *cursor = j;
    for (; j < w->n && w->index[j].cell == cell && w->index[j].slot == slot; ++j)
        if (isColor(w->index[j].color))
            ++counts[w->index[j].color - 1];
}

template <typename Item>
void scoreGroup(Walk<Item> *w, int64_t begin, int64_t end, const NeighborCounts *counts)
{
    ColorWeights weights;
    weighColors(&w->table, counts, &weights);
    for (int64_t j = begin; j < end; ++j)
        w->probabilities[w->index[j].item] = colorProbability(&weights, w->index[j].color);
}

// 64-bit cells: cell + gridWidth of the largest cell must not wrap onto INT32_MIN.
// The vertical counts are built in place for the first slot of the cell (a
// cell nearly always has one; copying counts just built stalls the loads)
// and copied for any further slot, which keeps the walk linear.
template <typename Item>
void scoreCell(Walk<Item> *w, int64_t begin, int64_t end)
{
    const int64_t cell = w->index[begin].cell;
    w->above = seekCell(w, w->above, cell - gridWidth);
    w->below = seekCell(w, w->below, cell + gridWidth);
    w->left = seekCell(w, w->left, cell - 1);
    w->right = seekCell(w, w->right, cell + 1);
    int64_t left = w->left, right = w->right;
    int32_t vertical[colorCount];
    for (int64_t g = begin; g < end;) {
        const int64_t next = slotEnd(w, g, end);
        const int slot = w->index[g].slot;
        NeighborCounts counts{};
        if (g == begin) {
            tallyCell(w, w->above, cell - gridWidth, counts.vertical);
            tallyCell(w, w->below, cell + gridWidth, counts.vertical);
            std::copy(counts.vertical, counts.vertical + colorCount, vertical);
        } else {
            std::copy(vertical, vertical + colorCount, counts.vertical);
        }
        tallySlot(w, &left, cell - 1, leftSlot(cell, slot), counts.horizontal);
        tallySlot(w, &right, cell + 1, rightSlot(cell, slot), counts.horizontal);
        scoreGroup(w, g, next, &counts);
        g = next;
    }
}

// The walk over the cells from `from` to `to`, both where a cell begins;
// with polled it polls each time it has passed pollItems more items.
const int64_t pollItems = int64_t{1} << 16;

template <typename Item>
bool walkCells(Walk<Item> *w, int64_t from, int64_t to, const Workers *polled)
{
    int64_t nextPoll = from + pollItems;
    for (int64_t begin = from; begin < to;) {
        const int64_t end = cellEnd(w, begin);
        scoreCell(w, begin, end);
        begin = end;
        if (polled && begin >= nextPoll) {
            nextPoll = begin + pollItems;
            if (pollInterrupt(*polled))
                return false;
        }
    }
    return true;
}

// Large walks go in parts of the index (cell_index.h), a task each: every
// item's counts are the same whichever part takes it.
template <typename Item>
bool walkAll(const Item *index, int64_t n, double *probabilities, const WeightTable &table, const Workers &workers)
{
    const int64_t parts = indexParts(n);
    const int threads = threadsFor(workers, parts, n * 8);
    if (threads <= 1) {
        Walk<Item> walk{index, n, probabilities, table, 0, 0, 0, 0};
        return walkCells(&walk, 0, n, &workers);
    }
    return runTasks(workers, threads, parts, [&](int64_t c, int) {
        const int64_t from = partStart(index, n, c), to = partStart(index, n, c + 1);
        if (from >= to)
            return;
        const int64_t cursor = firstOfCell(index, n, int64_t{index[from].cell} - gridWidth);
        Walk<Item> walk{index, n, probabilities, table, cursor, cursor, cursor, cursor};
        walkCells(&walk, from, to, nullptr);
    });
}

}  // namespace

template <typename Index>
size_t sortedScratchBytes(int64_t n)
{
    return 2 * static_cast<size_t>(n) * sizeof(IndexedItem<Index>);
}

// On an interrupt P is left unfinished, and the gateway ends the call.
template <typename Index>
double scoreItemsSorted(const ScoringTask &task, Scratch scratch)
{
    using Item = IndexedItem<Index>;
    const int64_t n = task.n;
    void *block = scratch.take(sortedScratchBytes<Index>(n), "Cannot get memory for the cell index.");
    Item *entries = static_cast<Item *>(block);
    const Item *index = buildCellIndex<Index>(n, task.locations, task.colors, entries, entries + n, task.workers);
    WeightTable table;
    startWeightTable(&table, task.betaV, task.betaH);
    double logTotal = 0.0;
    // The index is done with: its room (at least 8 bytes an item) takes the logarithms.
    if (index && walkAll(index, n, task.probabilities, table, task.workers))
        threadedLogSum(task.probabilities, n, static_cast<double *>(block), task.workers, &logTotal);
    scratch.release(block);
    return logTotal;
}

template double scoreItemsSorted<uint32_t>(const ScoringTask &, Scratch);
template double scoreItemsSorted<uint64_t>(const ScoringTask &, Scratch);
template size_t sortedScratchBytes<uint32_t>(int64_t);
template size_t sortedScratchBytes<uint64_t>(int64_t);
