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

// An item as the table takes it: its cell's index in the ring (up to 2^22
// cells), its row slot (gridSlot) and its color, 0 if not 1..7.
inline uint32_t tableEntry(uint32_t index, int slot, int32_t color)
{
    return index | static_cast<uint32_t>(slot) << 22 | static_cast<uint32_t>(color) << 24;
}
inline uint32_t entryIndex(uint32_t entry) { return entry & 0x3FFFFF; }
inline int entrySlot(uint32_t entry) { return static_cast<int>((entry >> 22) & 3); }
inline int32_t entryColor(uint32_t entry) { return static_cast<int32_t>(entry >> 24); }

void clearCells(CellTable *table, uint32_t first, uint32_t count);

// Adds an item given as a tableEntry.
void addEntry(CellTable *table, uint32_t entry);

// The counts of an item (a tableEntry) from its four neighbour cells.
void tableNeighbours(const CellTable *table, uint32_t entry, NeighbourCounts *counts);

// The same counts packed as packedProbability takes them, where every count
// is below 8 and no neighbour cell is crowded; else false.
bool packedNeighbours(const CellTable *table, uint32_t entry, uint64_t *packed);

