#include "slice_subsets.h"

#include "ranks/subset_ranks.h"

namespace {

template <typename U>
void writeRows(const U *x, uint64_t n, uint64_t k, int64_t count, uint64_t *positions, U *out)
{
    for (int64_t i = 0; i < count; ++i) {
        if (i > 0)
            advancePositions(n, k, positions);
        for (uint64_t t = 0; t < k; ++t)
            out[static_cast<int64_t>(t) * count + i] = x[positions[t]];
    }
}

}  // namespace

bool sliceSubsets(const ArrayView &x, uint64_t k, uint64_t first, int64_t count, Scratch scratch, void *out)
{
    const uint64_t n = static_cast<uint64_t>(x.count);
    bool known = false;
    visitUnit(x.width, [&](auto) { known = true; });
    if (!known)
        return false;
    auto *positions = static_cast<uint64_t *>(scratch.take(k * sizeof(uint64_t), "Cannot get memory for a row."));
    positionsOfRow(n, k, first, positions);
    visitUnit(x.width, [&](auto unit) {
        using U = typename decltype(unit)::type;
        writeRows(static_cast<const U *>(x.data), n, k, count, positions, static_cast<U *>(out));
    });
    scratch.release(positions);
    return true;
}
