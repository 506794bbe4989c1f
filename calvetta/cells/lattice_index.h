// The items ordered by cell and, within a cell, by raw row (a NaN row
// last) and position: every neighbour cell of an item is one run, and the
// items of one row within it are one run too. Any field can be walked so:
// whatever its locations, however many items share a cell.
#pragma once

#include "field_model.h"
#include "scratch.h"

#include <cmath>
#include <cstdint>

struct LatticeEntry {
    uint64_t item;  // position in the inputs
    double row;     // raw row ceil(location / w)
    int32_t cell;   // rounded location
    uint8_t color;  // rounded colour if 1..q, else 0
};

// A site: the items of one cell and one raw row (NaN rows count as one),
// which have the same neighbours and are none of them each other's.
inline bool sameRowKey(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
inline bool sameSite(const LatticeEntry &a, const LatticeEntry &b) { return a.cell == b.cell && sameRowKey(a.row, b.row); }

// n entries in scratch, sorted; give them back with scratch.release.
LatticeEntry *buildLatticeIndex(const LatticeModel &model, int64_t n, const double *locations, const double *colors,
                                Scratch scratch);

// The first entry at index `from` or after whose cell is `cell` or higher.
inline int64_t firstAtOrPast(const LatticeEntry *index, int64_t n, int64_t from, int64_t cell)
{
    while (from < n && index[from].cell < cell)
        ++from;
    return from;
}
