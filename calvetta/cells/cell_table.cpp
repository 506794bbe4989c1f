// Counting into the table, and counting neighbours out of crowded cells.
#include "cell_table.h"

#include "grid_rounding.h"

#include <cstring>

namespace {

int32_t countIn(const CellTable *t, uint64_t cell, int slot, int color)
{
    if (cell & crowdedFlag)
        return t->crowded[cell & ~crowdedFlag].count[slot][color - 1];
    // Slot 1 of color 3 has the shift 8 * 2 + 4 = 20, so its count is bits 20 to 23.
    return static_cast<int32_t>((cell >> nibbleShift(slot, color)) & 15);
}

// Takes a packed entry only: its counts are copied out before the index overwrites them.
void makeCrowded(CellTable *t, uint64_t *cell)
{
    CrowdedCell *c = &t->crowded[t->crowdedCount];
    for (int slot = 0; slot < 2; ++slot)
        for (int color = 1; color <= colorCount; ++color)
            c->count[slot][color - 1] = countIn(t, *cell, slot, color);
    *cell = crowdedFlag | static_cast<uint64_t>(t->crowdedCount++);
}

void addCell(const CellTable *t, uint64_t cell, int slot, int32_t *counts)
{
    if (slot != 0 && slot != 1)
        return;
    for (int color = 1; color <= colorCount; ++color)
        counts[color - 1] += countIn(t, cell, slot, color);
}

}  // namespace

// Records of cleared crowded cells are not reused: crowdedCount stays, so the room must last for
// every later fill.
void clearCells(CellTable *table, uint32_t first, uint32_t count)
{
    std::memset(table->cells + first, 0, count * sizeof(uint64_t));
}

void addCrowded(CellTable *table, uint32_t entry)
{
    const int32_t color = entryColor(entry);
    const int slot = entrySlot(entry);
    uint64_t *cell = &table->cells[entryIndex(entry)];
    // From addEntry a packed cell arrives with this count at 15: the copy keeps 15 and the
    // increment below makes it 16.
    if (!(*cell & crowdedFlag))
        makeCrowded(table, cell);
    ++table->crowded[*cell & ~crowdedFlag].count[slot][color - 1];
}

// Items on one cell are not each other's neighbours: the item's own cell is
// never read. A slot outside 0..1 is no row, and matches nothing.
void tableNeighbors(const CellTable *table, uint32_t entry, NeighborCounts *counts)
{
    *counts = NeighborCounts{};
    const uint32_t index = entryIndex(entry);
    const int slot = entrySlot(entry);
    // Vertical neighbours count whatever their row, hence both slots.
    for (int s = 0; s < 2; ++s) {
        addCell(table, cellAt(table, entry, -gridWidth), s, counts->vertical);
        addCell(table, cellAt(table, entry, gridWidth), s, counts->vertical);
    }
    // An item on cell 8 in slot 0 has row 2, which is slot 1 of cell 7; in slot 1 it has row 3,
    // which cell 7 cannot hold, so leftSlot gives 2 and nothing is added.
    addCell(table, cellAt(table, entry, -1), leftSlot(index, slot), counts->horizontal);
    addCell(table, cellAt(table, entry, 1), rightSlot(index, slot), counts->horizontal);
}
