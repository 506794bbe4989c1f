// Each cell's items by color and by row slot, in a table indexed by cell:
// an item's neighbour counts are then four lookups. The table is a ring
// over the cells of four stretches (cell_stretches.h): while the items of
// one stretch are scored it holds that stretch and the two beside it.
#pragma once

#include "color_weights.h"

#include <cstddef>
#include <cstdint>

// Empty cells kept below the lowest cell and above the highest, so that no
// neighbour lookup leaves the stretches.
const int tableMargin = 4;

// A cell past 15 items of one color in one of its slots keeps full counts.
struct CrowdedCell {
    int32_t count[2][7];  // [slot][color - 1]
};

struct CellTable {
    uint64_t *cells;       // mask + 1 of them
    uint32_t mask;
    CrowdedCell *crowded;  // room for n / 16: each holds at least 16 items
    int64_t crowdedCount;
};

void clearCells(CellTable *table, uint32_t first, uint32_t count);

// Adds an item given as a tableEntry.
void addEntry(CellTable *table, uint32_t entry);

// The counts of an item (a tableEntry) from its four neighbour cells.
void tableNeighbours(const CellTable *table, uint32_t entry, NeighbourCounts *counts);

// The same counts packed as packedProbability takes them, where every count
// is below 8 and no neighbour cell is crowded; else false.
bool packedNeighbours(const CellTable *table, uint32_t entry, uint64_t *packed);

// The rounded color of an entry, 0 if it was not 1..7.
inline int32_t entryColor(uint32_t entry) { return static_cast<int32_t>(entry >> 20); }
