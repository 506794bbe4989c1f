// The enumerators write column blocks instead of single rows. Let D(a, m) be
// the block of all m-subsets of positions a..N-1. Its first column is a run
// of each position's element, and the rows under position q hold D(q+1, m-1),
// which is the bottom of D(a+1, m-1): every such block repeats the tail of
// the first one. So the levels go right to left: the last column's top block
// is the source's tail, and each level writes the runs of its column beside
// copies of the tail of the block the level before left at the top of the
// columns to its right. Every write is a fill or a copy, each column is
// written front to back, and the cost is the bytes written plus O(N * K * K)
// calls (short ones inline).
#include "enumerate_subsets.h"

#include "mex_api.h"
#include "stream_store.h"

#include <cstring>

namespace {

template <typename Unit>
inline Unit loadUnit(const Unit *source, int64_t position)
{
    Unit value;  // a plain byte copy: no floating-point load may touch the bits
    std::memcpy(&value, source + position, sizeof value);
    return value;
}

// Level l finishes the top C(N - l, K - l) rows of columns l..K-1, given the
// top C(N - l - 1, K - l - 1) rows of columns l+1..K-1. position[l] walks the
// element whose run is written, up to limit[l]; run is C(N - 1 - q, K - 1 - l).
template <typename Unit, int Depth, bool Streaming>
void writeLevel(const Unit *source, int64_t n, int64_t k, int64_t l, int64_t topRows,
                int64_t *position, const int64_t *limit, Unit *const *column)
{
    const int64_t kk = Depth ? Depth : k;
    const int64_t rest = kk - 1 - l;
    int64_t run = topRows;
    int64_t row = 0;
    for (position[l] = l; position[l] < limit[l]; ++position[l]) {
        const int64_t q = position[l];
        if (Streaming)
            streamFillUnits(column[l] + row, loadUnit(source, q), run);
        else
            fillUnits(column[l] + row, loadUnit(source, q), run);
        for (int64_t j = l + 1; q > l && j < kk; ++j) {
            if (Streaming)
                streamCopyUnits(column[j] + row, column[j] + topRows - run, run);
            else
                copyUnits(column[j] + row, column[j] + topRows - run, run);
        }
        row += run;
        if (q + 1 < limit[l])
            run = run * (n - 1 - q - rest) / (n - 1 - q);
    }
}

// Outputs beyond this are streamed at level 0, which writes all but the top
// block of each column; the top block, the source of every copy there, is
// written through the cache so that those copies read it from cache.
constexpr int64_t streamingOutputBytes = 8 << 20;

template <typename Unit, int Depth>
void writeSubsets(const Unit *source, int64_t n, int64_t rows, int64_t k, int64_t *position,
                  const int64_t *limit, Unit *const *column)
{
    const int64_t kk = Depth ? Depth : k;
    copyUnits(column[kk - 1], source + kk - 1, n - kk + 1);
    int64_t topRows = 1;  // C(N - 1 - l, K - 1 - l), starting at l = K - 1
    for (int64_t l = kk - 2; l >= 1; --l) {
        topRows = topRows * (n - 1 - l) / (kk - 1 - l);
        writeLevel<Unit, Depth, false>(source, n, k, l, topRows, position, limit, column);
    }
    topRows = topRows * (n - 1) / (kk - 1);
    if (rows * kk * static_cast<int64_t>(sizeof(Unit)) < streamingOutputBytes)
        return writeLevel<Unit, Depth, false>(source, n, k, 0, topRows, position, limit, column);
    writeLevel<Unit, Depth, true>(source, n, k, 0, topRows, position, limit, column);
    streamFence();
}

template <typename Unit>
void setUpSlots(int64_t n, Unit *destination, int64_t rows, int64_t k, int64_t *position,
                int64_t *limit, Unit **column)
{
    for (int64_t i = 0; i < k; ++i) {
        position[i] = i;
        limit[i] = n - k + 1 + i;
        column[i] = destination + i * rows;
    }
}

template <typename Unit, int Depth>
void enumerateFixed(const Unit *source, int64_t n, Unit *destination, int64_t rows)
{
    int64_t position[Depth], limit[Depth];
    Unit *column[Depth];
    setUpSlots(n, destination, rows, Depth, position, limit, column);
    writeSubsets<Unit, Depth>(source, n, rows, Depth, position, limit, column);
}

void *takeScratch(size_t bytes, const char *failure)
{
    void *p = mxMalloc(bytes);
    if (!p)
        mexErrMsgIdAndTxt("Korvel:Tessaly:NoMemory", failure);
    return p;
}

template <typename Unit>
void enumerateWidth(const void *source, int64_t n, void *destination, int64_t rows, int64_t k)
{
    const Unit *from = static_cast<const Unit *>(source);
    Unit *to = static_cast<Unit *>(destination);
    switch (k) {
    case 2: enumerateK2(from, n, to, rows); break;
    case 3: enumerateK3(from, n, to, rows); break;
    case 4: enumerateK4(from, n, to, rows); break;
    case 5: enumerateK5(from, n, to, rows); break;
    default: enumerateGeneral(from, n, to, rows, k); break;
    }
}

}  // namespace

template <typename Unit>
void enumerateK2(const Unit *source, int64_t n, Unit *destination, int64_t rows)
{
    enumerateFixed<Unit, 2>(source, n, destination, rows);
}

template <typename Unit>
void enumerateK3(const Unit *source, int64_t n, Unit *destination, int64_t rows)
{
    enumerateFixed<Unit, 3>(source, n, destination, rows);
}

template <typename Unit>
void enumerateK4(const Unit *source, int64_t n, Unit *destination, int64_t rows)
{
    enumerateFixed<Unit, 4>(source, n, destination, rows);
}

template <typename Unit>
void enumerateK5(const Unit *source, int64_t n, Unit *destination, int64_t rows)
{
    enumerateFixed<Unit, 5>(source, n, destination, rows);
}

template <typename Unit>
void enumerateGeneral(const Unit *source, int64_t n, Unit *destination, int64_t rows, int64_t k)
{
    const size_t slots = static_cast<size_t>(k);
    auto *position = static_cast<int64_t *>(takeScratch(slots * sizeof(int64_t), "Cannot get memory for [B]."));
    auto *limit = static_cast<int64_t *>(takeScratch(slots * sizeof(int64_t), "Cannot get memory for [F]."));
    auto *column = static_cast<Unit **>(takeScratch(slots * sizeof(Unit *), "Cannot get memory for [A]."));
    setUpSlots(n, destination, rows, k, position, limit, column);
    writeSubsets<Unit, 0>(source, n, rows, k, position, limit, column);
    mxFree(column);
    mxFree(position);
    mxFree(limit);
}

void enumerateSubsets(const void *source, int64_t n, size_t width, void *destination,
                      int64_t rows, int64_t k)
{
    switch (width) {
    case 1: enumerateWidth<uint8_t>(source, n, destination, rows, k); break;
    case 2: enumerateWidth<uint16_t>(source, n, destination, rows, k); break;
    case 4: enumerateWidth<uint32_t>(source, n, destination, rows, k); break;
    case 8: enumerateWidth<uint64_t>(source, n, destination, rows, k); break;
    default:
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadInputType",
                          "Input must have 1, 2, 4 or 8 bytes per element.");
    }
}

#define INSTANTIATE_ENUMERATORS(Unit)                                              \
    template void enumerateK2<Unit>(const Unit *, int64_t, Unit *, int64_t);       \
    template void enumerateK3<Unit>(const Unit *, int64_t, Unit *, int64_t);       \
    template void enumerateK4<Unit>(const Unit *, int64_t, Unit *, int64_t);       \
    template void enumerateK5<Unit>(const Unit *, int64_t, Unit *, int64_t);       \
    template void enumerateGeneral<Unit>(const Unit *, int64_t, Unit *, int64_t, int64_t);
INSTANTIATE_ENUMERATORS(uint8_t)
INSTANTIATE_ENUMERATORS(uint16_t)
INSTANTIATE_ENUMERATORS(uint32_t)
INSTANTIATE_ENUMERATORS(uint64_t)
