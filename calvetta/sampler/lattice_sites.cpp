// The sorted index (lattice_index.h) already orders the items by cell and
// raw row: sites are its runs. Each neighbour cell's run is found by a
// cursor that only moves forward, as the sites' cells only grow.
#include "lattice_sites.h"

#include "cells/lattice_index.h"

namespace {

const char *const noMemory = "Cannot get memory for the sampler's sites.";

template <typename T>
T *takeArray(Scratch scratch, int64_t count)
{
    return static_cast<T *>(scratch.take(static_cast<size_t>(count > 0 ? count : 1) * sizeof(T), noMemory));
}

int64_t countSites(const LatticeEntry *sorted, int64_t n)
{
    int64_t count = 1;
    for (int64_t k = 1; k < n; ++k)
        count += !sameSite(sorted[k - 1], sorted[k]);
    return count;
}

void fillSites(const LatticeEntry *sorted, int64_t n, LatticeSites *s, double *row)
{
    int64_t site = -1;
    for (int64_t k = 0; k < n; ++k) {
        if (k == 0 || !sameSite(sorted[k - 1], sorted[k])) {
            ++site;
            s->firstItem[site] = k;
            s->cell[site] = sorted[k].cell;
            row[site] = sorted[k].row;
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

void seekCell(const LatticeSites &s, int64_t cell, CellCursor *c)
{
    while (c->begin < s.count && s.cell[c->begin] < cell)
        ++c->begin;
    if (c->end < c->begin)
        c->end = c->begin;
    while (c->end < s.count && s.cell[c->end] <= cell)
        ++c->end;
}

// The site of the run in raw row `wanted`, or -1: a NaN row is in none.
int64_t siteInRow(const CellCursor &c, const double *row, double wanted)
{
    for (int64_t k = c.begin; k < c.end; ++k)
        if (row[k] == wanted)
            return k;
    return -1;
}

void findNeighbors(const LatticeModel &model, LatticeSites *s, const double *row)
{
    CellCursor before, after, left, right;
    const int64_t w = model.width;
    for (int64_t k = 0; k < s->count; ++k) {
        const int64_t cell = s->cell[k];
        seekCell(*s, cell - w, &before);
        seekCell(*s, cell + w, &after);
        seekCell(*s, cell - 1, &left);
        seekCell(*s, cell + 1, &right);
        s->neighbors[k] = {before.begin, before.end, after.begin, after.end, siteInRow(left, row, row[k]),
                           siteInRow(right, row, row[k])};
    }
}

}  // namespace

LatticeSites buildLatticeSites(const LatticeModel &model, int64_t n, const double *locations, const double *colors,
                               Scratch scratch)
{
    LatticeEntry *sorted = buildLatticeIndex(model, n, locations, colors, scratch);
    LatticeSites s{};
    s.count = countSites(sorted, n);
    s.firstItem = takeArray<int64_t>(scratch, s.count + 1);
    s.cell = takeArray<int32_t>(scratch, s.count);
    s.neighbors = takeArray<LatticeSiteNeighbors>(scratch, s.count);
    s.item = takeArray<uint64_t>(scratch, n);
    s.color = takeArray<uint8_t>(scratch, n);
    double *row = takeArray<double>(scratch, s.count);
    fillSites(sorted, n, &s, row);
    scratch.release(sorted);
    findNeighbors(model, &s, row);
    scratch.release(row);
    return s;
}

void releaseLatticeSites(LatticeSites *s, Scratch scratch)
{
    scratch.release(s->firstItem);
    scratch.release(s->cell);
    scratch.release(s->neighbors);
    scratch.release(s->item);
    scratch.release(s->color);
    *s = LatticeSites{};
}
