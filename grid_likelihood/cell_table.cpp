// A cell's entry holds a byte per color, c - 1 for color c; its low nibble
// counts the items of that color in row slot 0 (gridSlot), its high nibble
// those in slot 1. Masking and shifting the whole entry then gives the
// counts of one slot, or adding the two the counts of the cell, one color
// per byte and none spilling into the next (at most 4 x 15). Past 15 the
// entry becomes the index of a CrowdedCell, flagged by its top bit.
#include "cell_table.h"

#include "grid_rounding.h"

#include <cstring>

namespace {

const uint64_t crowdedFlag = uint64_t{1} << 63;
const uint64_t lowNibbles = 0x000F0F0F0F0F0F0F;

int nibbleShift(int slot, int color) { return 8 * (color - 1) + 4 * slot; }


// The ring keeps a cell's remainder by 4, all that leftSlot and rightSlot read.
uint64_t cellAt(const CellTable *t, uint32_t entry, int offset)
{
    return t->cells[(entryIndex(entry) + static_cast<uint32_t>(offset)) & t->mask];
}

int32_t countIn(const CellTable *t, uint64_t cell, int slot, int color)
{
    if (cell & crowdedFlag)
        return t->crowded[cell & ~crowdedFlag].count[slot][color - 1];
    return static_cast<int32_t>((cell >> nibbleShift(slot, color)) & 15);
}

void makeCrowded(CellTable *t, uint64_t *cell)
{
    CrowdedCell *c = &t->crowded[t->crowdedCount];
    for (int slot = 0; slot < 2; ++slot)
        for (int color = 1; color <= 7; ++color)
            c->count[slot][color - 1] = countIn(t, *cell, slot, color);
    *cell = crowdedFlag | static_cast<uint64_t>(t->crowdedCount++);
}

void addCell(const CellTable *t, uint64_t cell, int slot, int32_t *counts)
{
    if (slot != 0 && slot != 1)
        return;
    for (int color = 1; color <= 7; ++color)
        counts[color - 1] += countIn(t, cell, slot, color);
}

uint64_t cellLanes(uint64_t cell) { return (cell & lowNibbles) + ((cell >> 4) & lowNibbles); }

uint64_t slotLanes(uint64_t cell, int slot)
{
    const bool inCell = slot == 0 || slot == 1;
    return (cell >> (4 * (slot & 1))) & (inCell ? lowNibbles : 0);
}

}  // namespace

void clearCells(CellTable *table, uint32_t first, uint32_t count)
{
    std::memset(table->cells + first, 0, count * sizeof(uint64_t));
}

void addEntry(CellTable *table, uint32_t entry)
{
    const int32_t color = entryColor(entry);
    const int slot = entrySlot(entry);
    if (color == 0)
        return;
    uint64_t *cell = &table->cells[entryIndex(entry)];
    if (!(*cell & crowdedFlag) && countIn(table, *cell, slot, color) == 15)
        makeCrowded(table, cell);
    if (*cell & crowdedFlag)
        ++table->crowded[*cell & ~crowdedFlag].count[slot][color - 1];
    else
        *cell += uint64_t{1} << nibbleShift(slot, color);
}

// Items on one cell are not each other's neighbours: the item's own cell is
// never read. A slot outside 0..1 is no row, and matches nothing.
void tableNeighbours(const CellTable *table, uint32_t entry, NeighbourCounts *counts)
{
    *counts = NeighbourCounts{};
    const uint32_t index = entryIndex(entry);
    const int slot = entrySlot(entry);
    for (int s = 0; s < 2; ++s) {
        addCell(table, cellAt(table, entry, -4), s, counts->vertical);
        addCell(table, cellAt(table, entry, 4), s, counts->vertical);
    }
    addCell(table, cellAt(table, entry, -1), leftSlot(index, slot), counts->horizontal);
    addCell(table, cellAt(table, entry, 1), rightSlot(index, slot), counts->horizontal);
}

// The same counts as tableNeighbours, a color to a byte as 8 V + H.
bool packedNeighbours(const CellTable *table, uint32_t entry, uint64_t *packed)
{
    const uint64_t above = cellAt(table, entry, -4), below = cellAt(table, entry, 4);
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
