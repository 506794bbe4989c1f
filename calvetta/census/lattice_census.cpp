// On a dense grid an item's counts are fixed by the unordered pairs of its
// vertical and of its horizontal neighbours' colours (0 for none): a key of
// P2^2, P2 = (q + 1)(q + 2) / 2 pairs, at most 23 409 for 16 colours. The
// items' keys and the first cell of each are found on the workers' threads,
// each thread in arrays of its own; the keys met are then numbered by their
// first cell, which is the order a walk over the cells meets them, and the
// codes renumbered. Elsewhere the walk over the sorted items counts each
// site (cell and raw row) once and numbers its pattern through a map.
#include "lattice_census.h"

#include "cells/dense_grid.h"
#include "cells/lattice_index.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

struct PairTable {
    int p2;
    int index[maximumColors + 1][maximumColors + 1];
};

PairTable pairTable(int q)
{
    PairTable t{};
    int k = 0;
    for (int a = 0; a <= q; ++a)
        for (int b = a; b <= q; ++b)
            t.index[a][b] = t.index[b][a] = k++;
    t.p2 = k;
    return t;
}

LatticeCounts countsOfKey(const PairTable &t, int q, int64_t key)
{
    LatticeCounts counts{};
    const int vertical = static_cast<int>(key / t.p2), horizontal = static_cast<int>(key % t.p2);
    for (int a = 0; a <= q; ++a)
        for (int b = a; b <= q; ++b) {
            if (t.index[a][b] == vertical) {
                for (int c : {a, b})
                    if (c > 0)
                        ++counts.vertical[c - 1];
            }
            if (t.index[a][b] == horizontal) {
                for (int c : {a, b})
                    if (c > 0)
                        ++counts.horizontal[c - 1];
            }
        }
    return counts;
}

// Owned items of each code, counted on the workers' threads in rows of their
// own where the rows take no more than a byte an item; whole numbers, so the
// sum is the same in any order.
template <typename Code>
bool tallyOwned(const LatticeItems &items, const Code *codes, const Workers &workers, LatticeCensus *census)
{
    const int64_t codeCount = static_cast<int64_t>(census->patterns.size()) * codeWidth(*census);
    census->owned.assign(static_cast<size_t>(codeCount), 0);
    int threads = threadsFor(workers, denseBlocks(items.n), items.n * 8);
    if (threads > 1 && 8 * codeCount * threads > items.n)
        threads = 1;
    std::vector<int64_t> rows(static_cast<size_t>(codeCount) * static_cast<size_t>(threads), 0);
    const bool done = runTasks(workers, threads, denseBlocks(items.n), [&](int64_t b, int worker) {
        int64_t *row = rows.data() + worker * codeCount;
        for (int64_t s = b * denseBlock; s < denseBlockEnd(b, items.n); ++s)
            if (!items.owned || items.owned[s] != 0)
                ++row[codes[s]];
    });
    for (int t = 0; t < threads; ++t)
        for (int64_t c = 0; c < codeCount; ++c)
            census->owned[static_cast<size_t>(c)] += rows[static_cast<size_t>(t * codeCount + c)];
    return done;
}

// The dense way: raw codes (key (q + 1) + colour) and each key's first cell.
template <typename Code>
bool denseCodes(const LatticeModel &model, const LatticeItems &items, const DenseGrid &grid, const PairTable &pairs,
                const Workers &workers, Code *codes, std::vector<int64_t> *firstCell)
{
    const int q = model.colors;
    const int64_t keys = int64_t{pairs.p2} * pairs.p2, w = model.width;
    const int threads = threadsFor(workers, denseBlocks(items.n), items.n * 8);
    std::vector<int64_t> first(static_cast<size_t>(keys * threads), INT64_MAX);
    const bool done = runTasks(workers, threads, denseBlocks(items.n), [&](int64_t b, int worker) {
        int64_t *mine = first.data() + worker * keys;
        for (int64_t s = b * denseBlock; s < denseBlockEnd(b, items.n); ++s) {
            const int64_t cell = static_cast<int64_t>(items.locations[s]), i = cell - grid.base;
            const DenseNeighbors nb = denseNeighbors(grid.table, w, i);
            const int64_t key = int64_t{pairs.index[nb.up][nb.down]} * pairs.p2 + pairs.index[nb.left][nb.right];
            codes[s] = static_cast<Code>(key * (q + 1) + (grid.table[i] & denseColorBits));
            mine[key] = std::min(mine[key], cell);
        }
    });
    firstCell->assign(static_cast<size_t>(keys), INT64_MAX);
    for (int t = 0; t < threads; ++t)
        for (int64_t k = 0; k < keys; ++k)
            (*firstCell)[k] = std::min((*firstCell)[k], first[static_cast<size_t>(t * keys + k)]);
    return done;
}

template <typename Code>
bool countDense(const LatticeModel &model, const LatticeItems &items, const DenseGrid &grid, const Workers &workers,
                Code *codes, LatticeCensus *census)
{
    const PairTable pairs = pairTable(model.colors);
    std::vector<int64_t> firstCell;
    if (!denseCodes(model, items, grid, pairs, workers, codes, &firstCell))
        return false;
    std::vector<int64_t> met;
    for (int64_t k = 0; k < static_cast<int64_t>(firstCell.size()); ++k)
        if (firstCell[k] != INT64_MAX)
            met.push_back(k);
    std::sort(met.begin(), met.end(), [&](int64_t a, int64_t b) { return firstCell[a] < firstCell[b]; });
    const int width = model.colors + 1;
    std::vector<Code> renumber(firstCell.size() * static_cast<size_t>(width));
    for (size_t p = 0; p < met.size(); ++p) {
        census->patterns.push_back(countsOfKey(pairs, model.colors, met[p]));
        for (int c = 0; c < width; ++c)
            renumber[static_cast<size_t>(met[p] * width + c)] = static_cast<Code>(p * width + c);
    }
    return runTasks(workers, threadsFor(workers, denseBlocks(items.n), items.n * 8), denseBlocks(items.n),
                    [&](int64_t b, int) {
                        for (int64_t s = b * denseBlock; s < denseBlockEnd(b, items.n); ++s)
                            codes[s] = renumber[codes[s]];
                    });
}

struct CountsKey {
    LatticeCounts counts;
    bool operator==(const CountsKey &o) const { return std::memcmp(&counts, &o.counts, sizeof counts) == 0; }
};

struct CountsHash {
    size_t operator()(const CountsKey &k) const
    {
        uint64_t h = 0x9E3779B97F4A7C15u;
        for (int c = 0; c < maximumColors; ++c) {
            const uint64_t pair = static_cast<uint32_t>(k.counts.vertical[c]) |
                                  uint64_t{static_cast<uint32_t>(k.counts.horizontal[c])} << 32;
            h = (h ^ pair) * 0xBF58476D1CE4E5B9u;
        }
        return static_cast<size_t>(h ^ (h >> 31));
    }
};

struct SortedWalk {
    const LatticeEntry *index;
    int64_t n;
    int64_t below, left, right, above;  // cursors at the runs of cell - w, - 1, + 1, + w
};

// A vertical neighbour is of any raw row, a horizontal one of the site's;
// items of no colour count nowhere.
void addCell(const SortedWalk &w, int64_t from, int64_t cell, const double *row, int32_t *counts)
{
    for (int64_t j = from; j < w.n && w.index[j].cell == cell; ++j)
        if (w.index[j].color != 0 && (!row || w.index[j].row == *row))
            ++counts[w.index[j].color - 1];
}

// Cells in 64 bits: cell + w must not wrap.
template <typename Code>
void countSorted(const LatticeModel &model, const LatticeEntry *index, int64_t n, Code *codes, LatticeCensus *census)
{
    std::unordered_map<CountsKey, uint64_t, CountsHash> numbers;
    SortedWalk walk{index, n, 0, 0, 0, 0};
    const int64_t w = model.width, width = model.colors + 1;
    for (int64_t begin = 0, end; begin < n; begin = end) {
        const int64_t cell = index[begin].cell;
        walk.below = firstAtOrPast(index, n, walk.below, cell - w);
        walk.left = firstAtOrPast(index, n, walk.left, cell - 1);
        walk.right = firstAtOrPast(index, n, walk.right, cell + 1);
        walk.above = firstAtOrPast(index, n, walk.above, cell + w);
        for (end = begin + 1; end < n && sameSite(index[begin], index[end]);)
            ++end;
        CountsKey key{};
        addCell(walk, walk.below, cell - w, nullptr, key.counts.vertical);
        addCell(walk, walk.above, cell + w, nullptr, key.counts.vertical);
        addCell(walk, walk.left, cell - 1, &index[begin].row, key.counts.horizontal);
        addCell(walk, walk.right, cell + 1, &index[begin].row, key.counts.horizontal);
        const auto found = numbers.emplace(key, census->patterns.size());
        if (found.second)
            census->patterns.push_back(key.counts);
        for (int64_t j = begin; j < end; ++j)
            codes[index[j].item] = static_cast<Code>(found.first->second * width + index[j].color);
    }
}

// The dense way's tables grow as (q + 1)^5 (every pair of vertical and of
// horizontal neighbours' colours, each with the site's): left to it only
// where they are no larger than the items, or small in any case, so that a
// few items of many colours take no megabytes.
bool denseTablesFit(const LatticeModel &model, int64_t n)
{
    const PairTable pairs = pairTable(model.colors);
    const int64_t entries = int64_t{pairs.p2} * pairs.p2 * (model.colors + 1);
    return entries <= std::max<int64_t>(n, 4096);
}

}  // namespace

template <typename Code>
LatticeCensus takeLatticeCensus(const LatticeModel &model, const LatticeItems &items, Scratch scratch, Code *codes,
                                const Workers &workers, CensusWay way)
{
    LatticeCensus census;
    census.colors = model.colors;
    DenseGrid grid;
    bool interrupted = false;
    census.dense = way != CensusWay::sorted && (way == CensusWay::dense || denseTablesFit(model, items.n)) &&
                   findDenseGrid(model, items.n, items.locations, items.colors, scratch, workers, &grid, &interrupted);
    if (census.dense) {
        interrupted = !countDense(model, items, grid, workers, codes, &census);
        releaseDenseGrid(&grid, scratch);
    } else if (!interrupted) {
        LatticeEntry *index = buildLatticeIndex(model, items.n, items.locations, items.colors, scratch);
        countSorted(model, index, items.n, codes, &census);
        scratch.release(index);
    }
    census.interrupted = interrupted || !tallyOwned(items, codes, workers, &census);
    return census;
}

template LatticeCensus takeLatticeCensus(const LatticeModel &, const LatticeItems &, Scratch, uint32_t *,
                                         const Workers &, CensusWay);
template LatticeCensus takeLatticeCensus(const LatticeModel &, const LatticeItems &, Scratch, uint64_t *,
                                         const Workers &, CensusWay);
