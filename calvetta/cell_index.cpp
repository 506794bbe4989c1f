// The cells are sorted by a least-significant-digit radix sort (linear, and
// stable), the few runs of one cell whose slots differ then by comparison.
// Below radixFrom items the radix counters cost more than a comparison sort
// (measured: the two are even between 256 and 512 items).
#include "cell_index.h"

#include "grid_rounding.h"

#include <algorithm>
#include <utility>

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

// One stable pass on digit d from `from` into `to`; count holds the
// histogram of that digit and becomes the bucket starts.
template <typename Item>
void radixPass(const Item *from, Item *to, int64_t n, int64_t lowest, int d, int64_t *count)
{
    int64_t start = 0;
    for (int b = 0; b < buckets; ++b) {
        const int64_t c = count[b];
        count[b] = start;
        start += c;
    }
    for (int64_t i = 0; i < n; ++i)
        to[count[cellDigit(from[i], lowest, d)]++] = from[i];
}

// Returns the buffer, index or spare, that holds the sorted items. A digit
// every cell shares needs no pass.
template <typename Item>
Item *radixSortByCell(Item *index, Item *spare, int64_t n)
{
    int64_t lowest = index[0].cell;
    for (int64_t i = 1; i < n; ++i)
        lowest = std::min<int64_t>(lowest, index[i].cell);
    static_assert(3 * digitBits >= 32, "three digits cover a 32-bit key");
    int64_t count[3][buckets] = {};
    for (int64_t i = 0; i < n; ++i)
        for (int d = 0; d < 3; ++d)
            ++count[d][cellDigit(index[i], lowest, d)];
    for (int d = 0; d < 3; ++d) {
        if (count[d][cellDigit(index[0], lowest, d)] == n)
            continue;
        radixPass(index, spare, n, lowest, d, count[d]);
        std::swap(index, spare);
    }
    return index;
}

template <typename Item>
void sortSlotsWithinCells(Item *index, int64_t n)
{
    for (int64_t begin = 0, end; begin < n; begin = end) {
        for (end = begin + 1; end < n && index[end].cell == index[begin].cell;)
            ++end;
        if (!std::is_sorted(index + begin, index + end, indexOrder<Item>))
            std::sort(index + begin, index + end, indexOrder<Item>);
    }
}

}  // namespace

template <typename Index>
IndexedItem<Index> *buildCellIndex(int64_t n, const double *locations, const double *colors,
                                   IndexedItem<Index> *index, IndexedItem<Index> *spare)
{
    for (int64_t i = 0; i < n; ++i) {
        const int32_t cell = addHalfTruncate(locations[i]), color = addHalfTruncate(colors[i]);
        index[i] = {static_cast<Index>(i), cell, static_cast<uint8_t>(isColor(color) ? color : 0),
                    static_cast<uint8_t>(gridSlot(locations[i], cell))};
    }
    if (n < radixFrom) {
        std::sort(index, index + n, indexOrder<IndexedItem<Index>>);
        return index;
    }
    IndexedItem<Index> *sorted = radixSortByCell(index, spare, n);
    sortSlotsWithinCells(sorted, n);
    return sorted;
}

template IndexedItem<uint32_t> *buildCellIndex(int64_t, const double *, const double *, IndexedItem<uint32_t> *,
                                               IndexedItem<uint32_t> *);
template IndexedItem<uint64_t> *buildCellIndex(int64_t, const double *, const double *, IndexedItem<uint64_t> *,
                                               IndexedItem<uint64_t> *);
