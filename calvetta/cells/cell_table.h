// Each cell's items by color and by row slot, in a table indexed by cell:
// an item's neighbour counts are then four lookups. The table is a ring
// over the cells of four stretches (cell_stretches.h): while the items of
// one stretch are scored it holds that stretch and the two beside it.
//
// A cell's entry holds a byte per color, c - 1 for color c; its low nibble
// counts the items of that color in row slot 0 (gridSlot), its high nibble
// those in slot 1. Masking and shifting the whole entry then gives the
// counts of one slot, or adding the two the counts of the cell, one color
// per byte and none spilling into the next (at most 4 x 15). Past 15 the
// entry becomes the index of a CrowdedCell, flagged by its top bit.
#pragma once

#include "scoring/color_weights.h"
#include "grid_rounding.h"

#include <cstddef>
#include <cstdint>

// Empty cells kept below the lowest cell and above the highest, so that no
// neighbour lookup leaves the stretches.
const int tableMargin = 4;

// A cell past 15 items of one color in one of its slots keeps full counts.
struct CrowdedCell {
    int32_t count[2][colorCount];  // [slot][color - 1]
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

const uint64_t crowdedFlag = uint64_t{1} << 63;
const uint64_t lowNibbles = 0x000F0F0F0F0F0F0F;

void clearCells(CellTable *table, uint32_t first, uint32_t count);

inline int nibbleShift(int slot, int color) { return 8 * (color - 1) + 4 * slot; }

// An item into a crowded cell, or into one that it makes crowded.
void addCrowded(CellTable *table, uint32_t entry);

// Adds an item given as a tableEntry; one of no color counts nowhere.
inline void addEntry(CellTable *table, uint32_t entry)
{
    const int32_t color = entryColor(entry);
    if (color == 0)
        return;
    uint64_t *cell = &table->cells[entryIndex(entry)];
    const int shift = nibbleShift(entrySlot(entry), color);
    if ((*cell & crowdedFlag) || ((*cell >> shift) & 15) == 15)
        addCrowded(table, entry);
    else
        *cell += uint64_t{1} << shift;
}

// The counts of an item (a tableEntry) from its four neighbour cells.
void tableNeighbors(const CellTable *table, uint32_t entry, NeighborCounts *counts);

// The ring keeps a cell's remainder by 4, all that leftSlot and rightSlot read.
inline uint64_t cellAt(const CellTable *t, uint32_t entry, int offset)
{
    return t->cells[(entryIndex(entry) + static_cast<uint32_t>(offset)) & t->mask];
}

inline uint64_t cellLanes(uint64_t cell) { return (cell & lowNibbles) + ((cell >> 4) & lowNibbles); }

// Branch-free: whether a neighbour's slot exists varies from item to item.
inline uint64_t slotLanes(uint64_t cell, int slot)
{
    const uint64_t inCell = uint64_t{0} - static_cast<uint64_t>(static_cast<unsigned>(slot) <= 1u);
    return (cell >> (4 * (slot & 1))) & lowNibbles & inCell;
}

// The counts of tableNeighbors packed as packedProbability takes them,
// where every count is below 8 and no neighbour cell is crowded; else
// false. Inline: it is most of the work per item.
inline bool packedNeighbors(const CellTable *table, uint32_t entry, uint64_t *packed)
{
    const uint64_t above = cellAt(table, entry, -gridWidth), below = cellAt(table, entry, gridWidth);
    const uint64_t left = cellAt(table, entry, -1), right = cellAt(table, entry, 1);
    if ((above | below | left | right) & crowdedFlag)
        return false;
    const uint32_t index = entryIndex(entry);
    const int slot = entrySlot(entry);
    const uint64_t vertical = cellLanes(above) + cellLanes(below);
    const uint64_t horizontal = slotLanes(left, leftSlot(index, slot)) + slotLanes(right, rightSlot(index, slot));
    if ((vertical | horizontal) & 0xF8F8F8F8F8F8F8F8)
        return false;
    *packed = vertical << 3 | horizontal;
    return true;
}

