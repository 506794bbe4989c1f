/*
 * Turns each item into an entry of rounded cell, raw row and color, then sorts the entries so that
 * items sharing a cell and row stand side by side.
 */
#include "lattice_index.h"

#include "grid_rounding.h"

#include <algorithm>

namespace {

// A NaN row after every other; -0.0 and 0.0 tie.
bool rowBefore(double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

bool entryBefore(const LatticeEntry &a, const LatticeEntry &b)
{
    if (a.cell != b.cell)
        return a.cell < b.cell;
    if (rowBefore(a.row, b.row) || rowBefore(b.row, a.row))
        return rowBefore(a.row, b.row);
    // Positions are distinct, so no two entries tie and the order is fully determined, although
    // std::sort does not keep equal elements in order.
    return a.item < b.item;
}

}  // namespace

LatticeEntry *buildLatticeIndex(const LatticeModel &model, int64_t n, const double *locations, const double *colors,
                                Scratch scratch)
{
    auto *index = static_cast<LatticeEntry *>(
        scratch.take(static_cast<size_t>(n) * sizeof(LatticeEntry), "Cannot get memory for the cell index."));
    for (int64_t s = 0; s < n; ++s) {
        const int32_t color = addHalfTruncate(colors[s]);
        index[s] = {static_cast<uint64_t>(s), rawRow(locations[s], model.width), addHalfTruncate(locations[s]),
                    static_cast<uint8_t>(isLatticeColor(model, color) ? color : 0)};
    }
    std::sort(index, index + n, entryBefore);
    return index;
}
