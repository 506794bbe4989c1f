// Few rows and many columns. With d = N - K small, a row is X less d of its
// elements, at positions c_0 < ... < c_{d-1}; let u_i = c_i - i, which is
// non-decreasing in [0, K]. Of two rows the one first in lexicographic order
// holds the least position that only one of them holds, so by what they
// leave out the order is reversed: rows run through the u in reverse
// lexicographic order. Entry j of a row is X[j + t], where t, the count of
// elements left out before it, is the count of u_i <= j. So column j is a
// list of runs: the sequences whose first u is above j give X[j + t] for
// all their multichoose(K - j, m) rows; after them come those whose first u
// is j, j - 1, ..., lo, each a sequence one shorter with t + 1. The column
// is written front to back from runs only and never read back, so all of a
// large output streams past the cache.
#include "enumerate_wide.h"

#include "run_stream.h"

namespace {

// Columns follow one another in the output, so one writer serves them all.
template <typename Unit, typename Runs>
struct WideColumn {
    const Unit *source;  // X[j], so that source[t] is X[j + t]
    int64_t j;
    int64_t above[maximumWideGap + 1];  // above[m] = multichoose(K - j, m)
    Runs *runs;
};

template <typename Unit, typename Runs>
inline void putElement(WideColumn<Unit, Runs> &column, int64_t t, int64_t count)
{
    putRun(*column.runs, loadUnit(column.source, t), count);
}

// The non-decreasing M-sequences in [lo, K], in reverse order, lo <= j. With
// M = 1 the sequences at or below j are one run: each is one row of t + 1.
template <int M, typename Unit, typename Runs>
void putSequences(WideColumn<Unit, Runs> &column, int64_t lo, int64_t t)
{
    putElement(column, t, column.above[M]);
    if constexpr (M == 1)
        putElement(column, t + 1, column.j - lo + 1);
    else
        for (int64_t u = column.j; u >= lo; --u)
            putSequences<M - 1>(column, u, t + 1);
}

// Columns first..last - 1, which start at destination.
template <int Gap, typename Runs, typename Unit>
void writeWideColumns(const Unit *source, Unit *destination, int64_t k, int64_t first, int64_t last)
{
    Runs runs;
    startRuns(runs, destination);
    WideColumn<Unit, Runs> column;
    for (int64_t j = first; j < last; ++j) {
        column = {source + j, j, {1}, &runs};
        for (int64_t m = 1; m <= Gap; ++m)
            column.above[m] = column.above[m - 1] * (k - j + m - 1) / m;
        putSequences<Gap>(column, 0, 0);
    }
    finishRuns(runs);
}

template <typename Runs, typename Unit>
void writeWide(const Unit *source, int64_t n, Unit *destination, int64_t k, int64_t first, int64_t last)
{
    switch (n - k) {
    case 1: writeWideColumns<1, Runs>(source, destination, k, first, last); break;
    default: writeWideColumns<2, Runs>(source, destination, k, first, last); break;
    }
}

// A task's block of columns: about wideTaskBytes of output, fixed by the
// size of the work alone.
constexpr int64_t wideTaskBytes = 4 << 20;

template <typename Runs, typename Unit>
void writeWideBlocks(const Unit *source, int64_t n, Unit *destination, int64_t rows, int64_t k,
                     const Workers &workers)
{
    const int64_t columnBytes = rows * static_cast<int64_t>(sizeof(Unit));
    const int64_t perTask = columnBytes >= wideTaskBytes ? 1 : wideTaskBytes / columnBytes;
    const int64_t tasks = (k + perTask - 1) / perTask;
    runTasks(workers, threadsFor(workers, tasks, columnBytes * k), tasks, [&](int64_t t, int) {
        const int64_t first = t * perTask, last = first + perTask < k ? first + perTask : k;
        writeWide<Runs>(source, n, destination + first * rows, k, first, last);
    });
}

}  // namespace

bool wideEnumeratorServes(int64_t n, int64_t rows, int64_t k, size_t width)
{
    const int64_t gap = n - k;
    return gap == 1 || (gap == 2 && rows * k * static_cast<int64_t>(width) >= wideGapTwoBytes);
}

template <typename Unit>
void enumerateWide(const Unit *source, int64_t n, Unit *destination, int64_t rows, int64_t k,
                   const Workers &workers)
{
    if (rows * k * static_cast<int64_t>(sizeof(Unit)) < streamingOutputBytes)
        writeWideBlocks<PlainRuns<Unit>>(source, n, destination, rows, k, workers);
    else
        writeWideBlocks<StreamedRuns<Unit>>(source, n, destination, rows, k, workers);
}

template void enumerateWide<uint8_t>(const uint8_t *, int64_t, uint8_t *, int64_t, int64_t, const Workers &);
template void enumerateWide<uint16_t>(const uint16_t *, int64_t, uint16_t *, int64_t, int64_t, const Workers &);
template void enumerateWide<uint32_t>(const uint32_t *, int64_t, uint32_t *, int64_t, int64_t, const Workers &);
template void enumerateWide<uint64_t>(const uint64_t *, int64_t, uint64_t *, int64_t, int64_t, const Workers &);
