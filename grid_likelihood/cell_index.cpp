#include "cell_index.h"

#include "grid_rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// A strict weak order: NaN rows are equivalent to each other and follow all
// others; -0.0 and 0.0 are equivalent, as the row test has them equal.
bool indexOrder(const IndexedItem &a, const IndexedItem &b)
{
    if (a.cell != b.cell)
        return a.cell < b.cell;
    return a.row < b.row || (!std::isnan(a.row) && std::isnan(b.row));
}

}  // namespace

void buildCellIndex(int64_t n, const double *locations, const double *colors, IndexedItem *index)
{
    for (int64_t i = 0; i < n; ++i)
        index[i] = {gridRow(locations[i]), i, addHalfTruncate(locations[i]), addHalfTruncate(colors[i])};
    std::sort(index, index + n, indexOrder);
}
