// A dense grid: every location a whole number of the 32-bit range, no two
// items on one cell, and the cells few enough for a table of a byte a cell.
// Most images are such grids. An item's cell is then its raw location, its
// raw row the cell's row, and its neighbours the items on cells w and 1 away
// (the latter in its row): four lookups in the table, no sort.
#pragma once

#include "field_model.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

// A table entry: the colour (1..q) of the item on the cell, 0 for no item
// or one of no colour, and two flags for the cell's column: first (1) and
// last (w); at w = 1 both.
constexpr uint8_t denseColorBits = 0x1F, firstColumnFlag = 0x40, lastColumnFlag = 0x80;

struct DenseGrid {
    int64_t base = 0;           // the cell of table[0]
    int64_t cells = 0;          // table entries: w + 1 empty ones beyond each end
    uint8_t *table = nullptr;
};

// The table where the n items form a dense grid, taken from scratch (give
// it back with releaseDenseGrid); false, with nothing taken, where they do
// not. Large calls fill it on the workers' threads; on an interrupt it
// stops, *interrupted set, and gives back what it took.
bool findDenseGrid(const LatticeModel &model, int64_t n, const double *locations, const double *colors,
                   Scratch scratch, const Workers &workers, DenseGrid *grid, bool *interrupted);

void releaseDenseGrid(DenseGrid *grid, Scratch scratch);

// The colours of the four neighbours of the item on table entry i, 0 for
// none: a horizontal one shares the row, so column 1 has none to its left
// and column w none to its right.
struct DenseNeighbors {
    uint8_t up, down, left, right;
};

inline DenseNeighbors denseNeighbors(const uint8_t *table, int64_t width, int64_t i)
{
    const uint8_t own = table[i];
    return {static_cast<uint8_t>(table[i - width] & denseColorBits),
            static_cast<uint8_t>(table[i + width] & denseColorBits),
            static_cast<uint8_t>(own & firstColumnFlag ? 0 : table[i - 1] & denseColorBits),
            static_cast<uint8_t>(own & lastColumnFlag ? 0 : table[i + 1] & denseColorBits)};
}

// Work in blocks of items, a task each, fixed by n alone.
constexpr int64_t denseBlock = int64_t{1} << 18;
inline int64_t denseBlocks(int64_t n) { return (n + denseBlock - 1) / denseBlock; }
inline int64_t denseBlockEnd(int64_t b, int64_t n) { return (b + 1) * denseBlock < n ? (b + 1) * denseBlock : n; }
