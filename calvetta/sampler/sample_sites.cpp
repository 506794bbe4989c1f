// The cell index (cell_index.h) already orders the items by cell and slot:
// sites are its runs. Each neighbour cell's run is found by a cursor that
// only moves forward, as the sites' cells only grow.
#include "sample_sites.h"

#include "cells/cell_index.h"
#include "cells/grid_rounding.h"

namespace {

using Item = IndexedItem<uint64_t>;

const char *const noMemory = "Cannot get memory for the sampler's sites.";

template <typename T>
T *takeArray(Scratch scratch, int64_t count)
{
    return static_cast<T *>(scratch.take(static_cast<size_t>(count) * sizeof(T), noMemory));
}

bool sameSite(const Item &a, const Item &b) { return a.cell == b.cell && a.slot == b.slot; }

int64_t countSites(const Item *sorted, int64_t n)
{
    int64_t count = 1;
    for (int64_t k = 1; k < n; ++k)
        count += !sameSite(sorted[k - 1], sorted[k]);
    return count;
}

void fillSites(const Item *sorted, int64_t n, FieldSites *s, uint8_t *slot)
{
    int64_t site = -1;
    for (int64_t k = 0; k < n; ++k) {
        if (k == 0 || !sameSite(sorted[k - 1], sorted[k])) {
            ++site;
            s->firstItem[site] = k;
            s->cell[site] = sorted[k].cell;
            slot[site] = sorted[k].slot;
        }
        s->item[k] = sorted[k].item;
        s->color[k] = sorted[k].color;
    }
    s->firstItem[s->count] = n;
}

// The run of sites on one cell; asked for cells in increasing order.
struct CellCursor {
    int64_t begin = 0, end = 0;
};

void seekCell(const FieldSites &s, int64_t cell, CellCursor *c)
{
    while (c->begin < s.count && s.cell[c->begin] < cell)
        ++c->begin;
    if (c->end < c->begin)
        c->end = c->begin;
    while (c->end < s.count && s.cell[c->end] <= cell)
        ++c->end;
}

// The site of the run holding the given slot, or -1; a slot outside 0..1
// is in no row of the run's cell.
int64_t siteWithSlot(const CellCursor &c, const uint8_t *slot, int wanted)
{
    if (wanted < 0 || wanted > 1)
        return -1;
    for (int64_t k = c.begin; k < c.end; ++k)
        if (slot[k] == wanted)
            return k;
    return -1;
}

void findNeighbors(FieldSites *s, const uint8_t *slot)
{
    CellCursor above, below, left, right;
    for (int64_t k = 0; k < s->count; ++k) {
        const int64_t cell = s->cell[k];
        seekCell(*s, cell - gridWidth, &above);
        seekCell(*s, cell + gridWidth, &below);
        seekCell(*s, cell - 1, &left);
        seekCell(*s, cell + 1, &right);
        // An item of no row (slot noRow) has no horizontal neighbours.
        const bool inRow = slot[k] <= 1;
        s->neighbors[k] = {above.begin, above.end, below.begin, below.end,
                           inRow ? siteWithSlot(left, slot, leftSlot(cell, slot[k])) : -1,
                           inRow ? siteWithSlot(right, slot, rightSlot(cell, slot[k])) : -1};
    }
}

}  // namespace

FieldSites buildFieldSites(int64_t n, const double *locations, const double *colors, Scratch scratch)
{
    Item *index = takeArray<Item>(scratch, n);
    Item *spare = takeArray<Item>(scratch, n);
    const Item *sorted = buildCellIndex<uint64_t>(n, locations, colors, index, spare);
    FieldSites s{};
    s.count = countSites(sorted, n);
    s.firstItem = takeArray<int64_t>(scratch, s.count + 1);
    s.cell = takeArray<int32_t>(scratch, s.count);
    s.neighbors = takeArray<SiteNeighbors>(scratch, s.count);
    s.item = takeArray<uint64_t>(scratch, n);
    s.color = takeArray<uint8_t>(scratch, n);
    uint8_t *slot = takeArray<uint8_t>(scratch, s.count);
    fillSites(sorted, n, &s, slot);
    scratch.release(index);
    scratch.release(spare);
    findNeighbors(&s, slot);
    scratch.release(slot);
    return s;
}

void releaseFieldSites(FieldSites *s, Scratch scratch)
{
    scratch.release(s->firstItem);
    scratch.release(s->cell);
    scratch.release(s->neighbors);
    scratch.release(s->item);
    scratch.release(s->color);
    *s = FieldSites{};
}
