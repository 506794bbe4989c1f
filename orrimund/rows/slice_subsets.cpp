#include "slice_subsets.h"

#include "enumerate/stream_store.h"
#include "ranks/subset_ranks.h"

#include <algorithm>
#include <atomic>

namespace {

// Rows a task: each unranks its own first row, so the tasks are fixed by
// the slice alone and any thread may take any of them.
const int64_t sliceBlockRows = int64_t{1} << 15;

// Rows [from, to) of the slice, from the positions of row `from`, into out
// from that row on; out has `count` rows a column. False, the rest
// unwritten, where the last row of all comes before `to`.
template <typename U>
bool writeRows(const U *x, uint64_t n, uint64_t k, int64_t from, int64_t to, int64_t count, uint64_t *positions,
               U *out)
{
    for (int64_t i = 0; i < to - from; ++i) {
        if (i > 0 && !advancePositions(n, k, positions))
            return false;
        for (uint64_t t = 0; t < k; ++t)
            out[static_cast<int64_t>(t) * count + i] = x[positions[t]];
    }
    return true;
}

// A tile of rows, column by column, kept on the stack: large slices are
// written a tile at a time, each column's run streamed past the cache, so
// the fresh output's lines are not read before they are written.
const size_t tileBytes = 16384;

// Rows [from, to) as writeRows gives them, by tiles of `tile` rows.
template <typename U>
bool streamRows(const U *x, uint64_t n, uint64_t k, int64_t from, int64_t to, int64_t count, int64_t tile,
                uint64_t *positions, U *out)
{
    alignas(64) unsigned char room[tileBytes];
    U *rows = reinterpret_cast<U *>(room);
    bool written = true;
    for (int64_t first = from; first < to && written; first += tile) {
        const int64_t last = std::min(to, first + tile);
        written = (first == from || advancePositions(n, k, positions)) &&
                  writeRows(x, n, k, first, last, tile, positions, rows);
        for (uint64_t t = 0; t < k && written; ++t)
            streamCopyUnits(out + static_cast<int64_t>(t) * count + first, rows + static_cast<int64_t>(t) * tile,
                            last - first);
    }
    streamFence();
    return written;
}

}  // namespace

SliceWritten sliceSubsets(const ArrayView &x, uint64_t k, uint64_t first, int64_t count, Scratch scratch, void *out,
                          const Workers &workers)
{
    const uint64_t n = static_cast<uint64_t>(x.count);
    bool known = false;
    visitUnit(x.width, [&](auto) { known = true; });
    if (!known)
        return SliceWritten::unknownWidth;
    const int64_t blocks = (count + sliceBlockRows - 1) / sliceBlockRows;
    const int threads = threadsFor(workers, blocks, count * static_cast<int64_t>(k * x.width));
    auto *positions = static_cast<uint64_t *>(
        scratch.take(k * static_cast<size_t>(threads) * sizeof(uint64_t), "Cannot get memory for a row."));
    const int64_t bytes = count * static_cast<int64_t>(k * x.width);
    const int64_t tile = bytes >= streamingOutputBytes ? static_cast<int64_t>(tileBytes / (k * x.width)) : 0;
    std::atomic<bool> ranOut{false};
    visitUnit(x.width, [&](auto unit) {
        using U = typename decltype(unit)::type;
        runTasks(workers, threads, blocks, [&](int64_t b, int worker) {
            uint64_t *own = positions + static_cast<size_t>(worker) * k;
            const int64_t from = b * sliceBlockRows, to = std::min(count, from + sliceBlockRows);
            const auto *items = static_cast<const U *>(x.data);
            const bool written =
                positionsOfRow(n, k, first + static_cast<uint64_t>(from), own) &&
                (tile > 0 ? streamRows(items, n, k, from, to, count, tile, own, static_cast<U *>(out))
                          : writeRows(items, n, k, from, to, count, own, static_cast<U *>(out) + from));
            if (!written)
                ranOut.store(true, std::memory_order_relaxed);
        });
    });
    scratch.release(positions);
    return ranOut.load() ? SliceWritten::pastLastRow : SliceWritten::rows;
}
