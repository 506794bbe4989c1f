// The cells are sorted by a least-significant-digit radix sort (linear, and
// stable), the few runs of one cell whose slots differ then by comparison.
// Below radixFrom items the radix counters cost more than a comparison sort
// (measured: the two are even between 256 and 512 items).
#include "cell_index.h"

#include "grid_rounding.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const int64_t radixFrom = 512;

template <typename Item>
bool indexOrder(const Item &a, const Item &b)
{
    return a.cell != b.cell ? a.cell < b.cell : a.slot < b.slot;
}

const int digitBits = 11;
const int buckets = 1 << digitBits;

// Digit d of the cell's distance from the lowest cell: that distance fits
// 32 bits, three digits, and on most grids only the first two vary.
template <typename Item>
unsigned cellDigit(const Item &x, int64_t lowest, int d)
{
    const uint32_t key = static_cast<uint32_t>(x.cell - lowest);
    return (key >> (digitBits * d)) & (buckets - 1);
}

// The passes go in blocks of items, a task each: block b's items of each
// bucket go after those of blocks before it, so every pass is as stable
// as one sequential pass, on any number of threads.
const int64_t sortBlock = int64_t{1} << 18;

struct SortBlocks {
    int64_t n, count;
    int threads;
    int64_t begin(int64_t b) const { return b * sortBlock; }
    int64_t end(int64_t b) const { return std::min(n, (b + 1) * sortBlock); }
};

// Each block's histogram of digit d into its row of counts.
template <typename Item>
bool countDigits(const Workers &workers, const SortBlocks &blocks, const Item *from, int64_t lowest, int d,
                 int64_t *counts)
{
    return runTasks(workers, blocks.threads, blocks.count, [&](int64_t b, int) {
        int64_t *row = counts + b * buckets;
        std::fill(row, row + buckets, 0);
        for (int64_t i = blocks.begin(b); i < blocks.end(b); ++i)
            ++row[cellDigit(from[i], lowest, d)];
    });
}

// The rows become where each block's items of each bucket start; false if
// every item has one digit, when the pass would change nothing.
bool placeDigits(const SortBlocks &blocks, int64_t *counts)
{
    for (int bucket = 0; bucket < buckets; ++bucket) {
        int64_t items = 0;
        for (int64_t b = 0; b < blocks.count; ++b)
            items += counts[b * buckets + bucket];
        if (items == blocks.n)
            return false;
    }
    int64_t start = 0;
    for (int bucket = 0; bucket < buckets; ++bucket)
        for (int64_t b = 0; b < blocks.count; ++b) {
            int64_t &c = counts[b * buckets + bucket];
            const int64_t items = c;
            c = start;
            start += items;
        }
    return true;
}

template <typename Item>
bool radixPass(const Workers &workers, const SortBlocks &blocks, const Item *from, Item *to, int64_t lowest, int d,
               int64_t *counts)
{
    return runTasks(workers, blocks.threads, blocks.count, [&](int64_t b, int) {
        int64_t *place = counts + b * buckets;
        for (int64_t i = blocks.begin(b); i < blocks.end(b); ++i)
            to[place[cellDigit(from[i], lowest, d)]++] = from[i];
    });
}

// The buffer, index or spare, that holds the sorted items; null on an
// interrupt. A digit every cell shares needs no pass.
template <typename Item>
Item *radixSortByCell(Item *index, Item *spare, const SortBlocks &blocks, int64_t lowest, const Workers &workers)
{
    static_assert(3 * digitBits >= 32, "three digits cover a 32-bit key");
    std::vector<int64_t> counts(static_cast<size_t>(blocks.count * buckets));
    for (int d = 0; d < 3; ++d) {
        if (!countDigits(workers, blocks, index, lowest, d, counts.data()))
            return nullptr;
        if (!placeDigits(blocks, counts.data()))
            continue;
        if (!radixPass(workers, blocks, index, spare, lowest, d, counts.data()))
            return nullptr;
        std::swap(index, spare);
    }
    return index;
}

// Block b sorts the runs of one cell that begin in it.
template <typename Item>
bool sortSlotsWithinCells(Item *index, const SortBlocks &blocks, const Workers &workers)
{
    return runTasks(workers, blocks.threads, blocks.count, [&](int64_t b, int) {
        int64_t begin = blocks.begin(b);
        while (begin > 0 && begin < blocks.end(b) && index[begin].cell == index[begin - 1].cell)
            ++begin;
        for (int64_t end; begin < blocks.end(b); begin = end) {
            for (end = begin + 1; end < blocks.n && index[end].cell == index[begin].cell;)
                ++end;
            if (!std::is_sorted(index + begin, index + end, indexOrder<Item>))
                std::sort(index + begin, index + end, indexOrder<Item>);
        }
    });
}

template <typename Index>
void fillIndex(int64_t from, int64_t to, const double *locations, const double *colors, IndexedItem<Index> *index)
{
    for (int64_t i = from; i < to; ++i) {
        const int32_t cell = addHalfTruncate(locations[i]), color = addHalfTruncate(colors[i]);
        index[i] = {static_cast<Index>(i), cell, static_cast<uint8_t>(isColor(color) ? color : 0),
                    static_cast<uint8_t>(gridSlot(locations[i], cell))};
    }
}

// The items in their blocks, and the lowest cell.
template <typename Index>
bool fillBlocks(const SortBlocks &blocks, const double *locations, const double *colors, IndexedItem<Index> *index,
                const Workers &workers, int64_t *lowest)
{
    std::vector<int32_t> lowestOf(static_cast<size_t>(blocks.count), INT32_MAX);
    // In a local, stored once: the blocks' entries share cache lines.
    const bool done = runTasks(workers, blocks.threads, blocks.count, [&](int64_t b, int) {
        fillIndex(blocks.begin(b), blocks.end(b), locations, colors, index);
        int32_t lowestHere = INT32_MAX;
        for (int64_t i = blocks.begin(b); i < blocks.end(b); ++i)
            lowestHere = std::min(lowestHere, index[i].cell);
        lowestOf[static_cast<size_t>(b)] = lowestHere;
    });
    *lowest = *std::min_element(lowestOf.begin(), lowestOf.end());
    return done;
}

}  // namespace

template <typename Index>
IndexedItem<Index> *buildCellIndex(int64_t n, const double *locations, const double *colors,
                                   IndexedItem<Index> *index, IndexedItem<Index> *spare, const Workers &workers)
{
    if (n < radixFrom) {
        fillIndex(0, n, locations, colors, index);
        std::sort(index, index + n, indexOrder<IndexedItem<Index>>);
        return index;
    }
    const int64_t count = (n + sortBlock - 1) / sortBlock;
    const SortBlocks blocks{n, count, threadsFor(workers, count, n * 8)};
    int64_t lowest = 0;
    if (!fillBlocks(blocks, locations, colors, index, workers, &lowest))
        return nullptr;
    IndexedItem<Index> *sorted = radixSortByCell(index, spare, blocks, lowest, workers);
    if (!sorted || !sortSlotsWithinCells(sorted, blocks, workers))
        return nullptr;
    return sorted;
}

template IndexedItem<uint32_t> *buildCellIndex(int64_t, const double *, const double *, IndexedItem<uint32_t> *,
                                               IndexedItem<uint32_t> *, const Workers &);
template IndexedItem<uint64_t> *buildCellIndex(int64_t, const double *, const double *, IndexedItem<uint64_t> *,
                                               IndexedItem<uint64_t> *, const Workers &);
