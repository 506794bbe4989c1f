// Two passes over the items: their cells' range and whether every location
// is its own cell, then the table. A second item on a cell is found by an
// atomic bit a cell, so that only the first item on a cell writes its entry.
#include "dense_grid.h"

#include "grid_rounding.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace {

struct CellScan {
    int64_t lowest = INT64_MAX, highest = INT64_MIN;
    bool whole = true;
};

// In locals, stored once: the blocks' scans share cache lines.
void scanBlock(int64_t from, int64_t to, const double *locations, CellScan *scan)
{
    int64_t lowest = INT64_MAX, highest = INT64_MIN;
    bool whole = true;
    for (int64_t s = from; s < to; ++s) {
        const double x = locations[s];
        const int32_t cell = addHalfTruncate(x);
        whole = whole && x == static_cast<double>(cell);
        lowest = std::min<int64_t>(lowest, cell);
        highest = std::max<int64_t>(highest, cell);
    }
    *scan = {lowest, highest, whole};
}

bool scanCells(int64_t n, const double *locations, const Workers &workers, CellScan *all)
{
    std::vector<CellScan> each(static_cast<size_t>(denseBlocks(n)));
    const bool done = runTasks(workers, threadsFor(workers, denseBlocks(n), n * 8), denseBlocks(n), [&](int64_t b, int) {
        scanBlock(b * denseBlock, denseBlockEnd(b, n), locations, &each[static_cast<size_t>(b)]);
    });
    for (const CellScan &e : each)
        *all = {std::min(all->lowest, e.lowest), std::max(all->highest, e.highest), all->whole && e.whole};
    return done;
}

// A table of at most 4 bytes an item (and a few kilobytes for small fields):
// clearing it costs no more than a pass over the items.
bool denseEnough(const CellScan &scan, int64_t n, int64_t width)
{
    const int64_t cells = scan.highest - scan.lowest + 1 + 2 * (width + 1);
    return scan.whole && n > 0 && cells <= 4 * n + 4096;
}

void markColumns(DenseGrid *g, int64_t width)
{
    const int64_t c0 = cellColumn(g->base, width);
    for (int64_t i = ((1 - c0) % width + width) % width; i < g->cells; i += width)
        g->table[i] |= firstColumnFlag;
    for (int64_t i = ((width - c0) % width + width) % width; i < g->cells; i += width)
        g->table[i] |= lastColumnFlag;
}

using Occupied = std::atomic<uint64_t>;

// False where some block met an item on a cell taken already.
bool fillTable(const LatticeModel &model, int64_t n, const double *locations, const double *colors, DenseGrid *g,
               Occupied *occupied, const Workers &workers, bool *interrupted)
{
    std::vector<uint8_t> crowded(static_cast<size_t>(denseBlocks(n)), 0);
    const bool done = runTasks(workers, threadsFor(workers, denseBlocks(n), n * 8), denseBlocks(n), [&](int64_t b, int) {
        bool twice = false;
        for (int64_t s = b * denseBlock; s < denseBlockEnd(b, n); ++s) {
            const int64_t i = addHalfTruncate(locations[s]) - g->base;
            const uint64_t bit = uint64_t{1} << (i & 63);
            if (occupied[i >> 6].fetch_or(bit, std::memory_order_relaxed) & bit) {
                twice = true;
                continue;
            }
            const int32_t color = addHalfTruncate(colors[s]);
            g->table[i] |= static_cast<uint8_t>(isLatticeColor(model, color) ? color : 0);
        }
        crowded[static_cast<size_t>(b)] = twice;
    });
    *interrupted = !done;
    return done && std::find(crowded.begin(), crowded.end(), 1) == crowded.end();
}

}  // namespace

bool findDenseGrid(const LatticeModel &model, int64_t n, const double *locations, const double *colors,
                   Scratch scratch, const Workers &workers, DenseGrid *grid, bool *interrupted)
{
    *interrupted = false;
    CellScan scan;
    if (!scanCells(n, locations, workers, &scan)) {
        *interrupted = true;
        return false;
    }
    if (!denseEnough(scan, n, model.width))
        return false;
    DenseGrid g;
    g.base = scan.lowest - model.width - 1;
    g.cells = scan.highest - scan.lowest + 1 + 2 * (model.width + 1);
    g.table = static_cast<uint8_t *>(scratch.take(static_cast<size_t>(g.cells), "Cannot get memory for the cell index."));
    std::memset(g.table, 0, static_cast<size_t>(g.cells));
    markColumns(&g, model.width);
    const size_t words = static_cast<size_t>(g.cells / 64 + 1);
    void *bits = scratch.take(words * sizeof(Occupied), "Cannot get memory for the cell index.");
    Occupied *occupied = static_cast<Occupied *>(bits);
    for (size_t k = 0; k < words; ++k)
        new (&occupied[k]) Occupied(0);
    const bool dense = fillTable(model, n, locations, colors, &g, occupied, workers, interrupted);
    scratch.release(bits);
    if (!dense) {
        scratch.release(g.table);
        return false;
    }
    *grid = g;
    return true;
}

void releaseDenseGrid(DenseGrid *grid, Scratch scratch)
{
    scratch.release(grid->table);
    *grid = DenseGrid{};
}
