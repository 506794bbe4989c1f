// The enumerators write column blocks instead of single rows. Let D(a, m) be
// the block of all m-subsets of positions a..N-1. Its first column is a run
// of each position's element, and the rows under position q hold D(q+1, m-1),
// which is the bottom of D(a+1, m-1): every such block repeats the tail of
// the first one. Level l is that step for D(l, K-l). In column j it writes
// the runs of its elements (l = j) or copies of the tail of the column's own
// top block (l < j), so each column is finished on its own, front to back:
// its runs, then level by level to the left, copies of its own first rows.
// Every write is a fill or a copy, and the cost is the bytes written plus
// O(N * K * K) calls (short ones inline).
#include "enumerate_subsets.h"

#include "element_class.h"
#include "enumerate_wide.h"
#include "stream_store.h"

#include <algorithm>

namespace {

// The runs of column j: element q for C(N - 1 - q, K - 1 - j) rows, from
// q = j on; the first run is topRows long. position[j] walks q.
template <typename Unit, bool Streaming>
void writeRuns(const Unit *source, int64_t n, int64_t k, int64_t j, int64_t topRows,
               int64_t *position, const int64_t *limit, Unit *column)
{
    const int64_t rest = k - 1 - j;
    int64_t run = topRows;
    int64_t row = 0;
    for (position[j] = j; position[j] < limit[j]; ++position[j]) {
        const int64_t q = position[j];
        if (Streaming)
            streamFillUnits(column + row, loadUnit(source, q), run);
        else
            fillUnits(column + row, loadUnit(source, q), run);
        row += run;
        if (q + 1 < limit[j])
            run = run * (n - 1 - q - rest) / (n - 1 - q);
    }
}

// Level l in a column right of l: below its top C(N - 1 - l, K - 1 - l) rows,
// for each q after l the last C(N - 1 - q, K - 1 - l) of them again.
template <typename Unit, bool Streaming>
void copyLevel(int64_t n, int64_t k, int64_t l, int64_t topRows, int64_t *position,
               const int64_t *limit, Unit *column)
{
    const int64_t rest = k - 1 - l;
    int64_t run = topRows;
    int64_t row = topRows;
    for (position[l] = l + 1; position[l] < limit[l]; ++position[l]) {
        const int64_t q = position[l];
        run = run * (n - q - rest) / (n - q);
        if (Streaming)
            streamCopyUnits(column + row, column + topRows - run, run);
        else
            copyUnits(column + row, column + topRows - run, run);
        row += run;
    }
}

// Column j from its runs (topRows = C(N - 1 - j, K - 1 - j)) leftwards.
template <typename Unit, bool Streaming>
void writeColumn(const Unit *source, int64_t n, int64_t k, int64_t j, int64_t topRows,
                 int64_t *position, const int64_t *limit, Unit *column)
{
    if (j == k - 1)
        copyUnits(column, source + j, n - j);
    else if (j > 0 || !Streaming)
        writeRuns<Unit, false>(source, n, k, j, topRows, position, limit, column);
    else
        writeRuns<Unit, true>(source, n, k, j, topRows, position, limit, column);
    for (int64_t l = j - 1; l >= 0; --l) {
        topRows = topRows * (n - 1 - l) / (k - 1 - l);
        if (l > 0 || !Streaming)
            copyLevel<Unit, false>(n, k, l, topRows, position, limit, column);
        else
            copyLevel<Unit, true>(n, k, l, topRows, position, limit, column);
    }
}

// C(N - 1 - j, K - 1 - j), the rows of column j's top block.
inline int64_t topRowsOf(int64_t n, int64_t k, int64_t j)
{
    int64_t topRows = 1;
    for (int64_t i = k - 2; i >= j; --i)
        topRows = topRows * (n - 1 - i) / (k - 1 - i);
    return topRows;
}

// From streamingOutputBytes on, the level-0 writes, all but the top block of
// each column, are streamed past the cache; the top block, which those
// copies read, is written through it. Columns are independent tasks, each
// fenced by the thread that streamed it; position holds K slots a worker.
template <typename Unit, int Depth>
bool writeColumns(const Unit *source, int64_t n, int64_t rows, int64_t k, int64_t *position,
                  const int64_t *limit, Unit *const *column, const Workers &workers, int threads)
{
    const int64_t kk = Depth ? Depth : k;
    const bool streaming = rows * kk * static_cast<int64_t>(sizeof(Unit)) >= streamingOutputBytes;
    return runTasks(workers, threads, kk, [&](int64_t j, int worker) {
        int64_t *slots = position + worker * kk;
        const int64_t topRows = topRowsOf(n, kk, j);
        if (streaming) {
            writeColumn<Unit, true>(source, n, kk, j, topRows, slots, limit, column[j]);
            streamFence();
        } else {
            writeColumn<Unit, false>(source, n, kk, j, topRows, slots, limit, column[j]);
        }
    });
}

// Column j's top block at level 0, its rows under the first position: the
// runs and every level but the last, as writeColumn writes them.
template <typename Unit>
void writeTopBlock(const Unit *source, int64_t n, int64_t k, int64_t j, int64_t *position, const int64_t *limit,
                   Unit *column)
{
    int64_t topRows = topRowsOf(n, k, j);
    if (j == k - 1)
        copyUnits(column, source + j, n - j);
    else
        writeRuns<Unit, false>(source, n, k, j, topRows, position, limit, column);
    for (int64_t l = j - 1; l >= 1; --l) {
        topRows = topRows * (n - 1 - l) / (k - 1 - l);
        copyLevel<Unit, false>(n, k, l, topRows, position, limit, column);
    }
}

// Rows [from, to) of column j at level 0. Its run for first position q
// holds C(N - 1 - q, K - 1) rows: element q in column 0, elsewhere a copy of
// the run's length from the end of the column's top block (the run q = 0).
template <typename Unit, bool Streaming>
void writeLevelZero(const Unit *source, int64_t n, int64_t k, int64_t j, int64_t from, int64_t to, Unit *column)
{
    const int64_t topRows = topRowsOf(n, k, 0);
    int64_t run = topRows, start = 0;
    for (int64_t q = 0; q <= n - k && start < to; ++q) {
        const int64_t begin = std::max(start, from), end = std::min(start + run, to);
        if (begin < end && j == 0) {
            if (Streaming)
                streamFillUnits(column + begin, loadUnit(source, q), end - begin);
            else
                fillUnits(column + begin, loadUnit(source, q), end - begin);
        } else if (begin < end && q > 0) {
            const Unit *copied = column + topRows - run + (begin - start);
            if (Streaming)
                streamCopyUnits(column + begin, copied, end - begin);
            else
                copyUnits(column + begin, copied, end - begin);
        }
        start += run;
        if (q + 1 <= n - k)
            run = run * (n - 1 - q - (k - 1)) / (n - 1 - q);
    }
}

// Rows a task of level 0, fixed by the bytes alone.
constexpr int64_t rowBlockBytes = 1 << 20;

int64_t rowBlockRows(size_t width) { return rowBlockBytes / static_cast<int64_t>(width); }

int64_t rowBlocks(int64_t rows, size_t width) { return (rows + rowBlockRows(width) - 1) / rowBlockRows(width); }

// On more than one thread the columns are split by rows as well, so that
// every thread has work whatever K is: first the top blocks, a column a
// task, then level 0, which reads only those, in blocks of rows of each
// column. The bytes written are those of writeColumns.
template <typename Unit, int Depth>
bool writeRowBlocks(const Unit *source, int64_t n, int64_t rows, int64_t k, int64_t *position,
                    const int64_t *limit, Unit *const *column, const Workers &workers, int threads)
{
    const int64_t kk = Depth ? Depth : k;
    const bool streaming = rows * kk * static_cast<int64_t>(sizeof(Unit)) >= streamingOutputBytes;
    const int topThreads = static_cast<int>(std::min<int64_t>(threads, kk - 1));
    const bool topsDone = runTasks(workers, topThreads, kk - 1, [&](int64_t t, int worker) {
        writeTopBlock(source, n, kk, t + 1, position + worker * kk, limit, column[t + 1]);
    });
    if (!topsDone)
        return false;
    const int64_t blocks = rowBlocks(rows, sizeof(Unit)), blockRows = rowBlockRows(sizeof(Unit));
    return runTasks(workers, threads, blocks * kk, [&](int64_t t, int) {
        const int64_t j = t / blocks, from = (t % blocks) * blockRows, to = std::min(rows, from + blockRows);
        if (streaming) {
            writeLevelZero<Unit, true>(source, n, kk, j, from, to, column[j]);
            streamFence();
        } else {
            writeLevelZero<Unit, false>(source, n, kk, j, from, to, column[j]);
        }
    });
}

template <typename Unit, int Depth>
bool writeSubsets(const Unit *source, int64_t n, int64_t rows, int64_t k, int64_t *position,
                  const int64_t *limit, Unit *const *column, const Workers &workers, int threads)
{
    if (threads <= 1)
        return writeColumns<Unit, Depth>(source, n, rows, k, position, limit, column, workers, threads);
    return writeRowBlocks<Unit, Depth>(source, n, rows, k, position, limit, column, workers, threads);
}

int columnThreads(int64_t rows, int64_t k, size_t width, const Workers &workers)
{
    return threadsFor(workers, k * rowBlocks(rows, width), rows * k * static_cast<int64_t>(width));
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

// Room for every worker's position slots.
template <typename Unit, int Depth>
void enumerateFixed(const Unit *source, int64_t n, Unit *destination, int64_t rows, const Workers &workers)
{
    int64_t position[Depth * maximumWorkers], limit[Depth];
    Unit *column[Depth];
    setUpSlots(n, destination, rows, Depth, position, limit, column);
    writeSubsets<Unit, Depth>(source, n, rows, Depth, position, limit, column, workers,
                              columnThreads(rows, Depth, sizeof(Unit), workers));
}

template <typename Unit>
void enumerateK2(const Unit *source, int64_t n, Unit *destination, int64_t rows, const Workers &workers)
{
    enumerateFixed<Unit, 2>(source, n, destination, rows, workers);
}

template <typename Unit>
void enumerateK3(const Unit *source, int64_t n, Unit *destination, int64_t rows, const Workers &workers)
{
    enumerateFixed<Unit, 3>(source, n, destination, rows, workers);
}

template <typename Unit>
void enumerateK4(const Unit *source, int64_t n, Unit *destination, int64_t rows, const Workers &workers)
{
    enumerateFixed<Unit, 4>(source, n, destination, rows, workers);
}

template <typename Unit>
void enumerateK5(const Unit *source, int64_t n, Unit *destination, int64_t rows, const Workers &workers)
{
    enumerateFixed<Unit, 5>(source, n, destination, rows, workers);
}

// K is unbounded here (up to N - 1), so the slots cannot be stack arrays as in
// the fixed depths. Limits and column starts could be recomputed, but the
// three blocks are kept as documented, so a refused block still ends the call
// with the error that names it ([B], [F] or [A]); they cost 3K slots, and K
// more position slots for each worker thread past the first. Where
// K is N - 1 or N - 2 the column blocks shrink to a row or two, and with
// runsWhereFaster the wide enumerator writes the same columns as runs.
template <typename Unit>
void enumerateGeneral(const Unit *source, int64_t n, Unit *destination, int64_t rows, int64_t k, Scratch scratch,
                      bool runsWhereFaster, const Workers &workers)
{
    const size_t slots = static_cast<size_t>(k);
    const int threads = columnThreads(rows, k, sizeof(Unit), workers);
    auto *position = static_cast<int64_t *>(
        scratch.take(slots * static_cast<size_t>(threads) * sizeof(int64_t), "Cannot get memory for [B]."));
    auto *limit = static_cast<int64_t *>(scratch.take(slots * sizeof(int64_t), "Cannot get memory for [F]."));
    auto *column = static_cast<Unit **>(scratch.take(slots * sizeof(Unit *), "Cannot get memory for [A]."));
    setUpSlots(n, destination, rows, k, position, limit, column);
    if (runsWhereFaster && wideEnumeratorServes(n, rows, k, sizeof(Unit)))
        enumerateWide(source, n, destination, rows, k, workers);
    else
        writeSubsets<Unit, 0>(source, n, rows, k, position, limit, column, workers, threads);
    scratch.release(column);
    scratch.release(position);
    scratch.release(limit);
}

template <typename Unit>
void enumerateWidth(const void *source, int64_t n, void *destination, int64_t rows, int64_t k, Scratch scratch,
                    Enumerator choice, const Workers &workers)
{
    const Unit *from = static_cast<const Unit *>(source);
    Unit *to = static_cast<Unit *>(destination);
    if (choice == Enumerator::wide)
        return enumerateWide(from, n, to, rows, k, workers);
    if (choice == Enumerator::general)
        return enumerateGeneral(from, n, to, rows, k, scratch, false, workers);
    switch (k) {
    case 2: enumerateK2(from, n, to, rows, workers); break;
    case 3: enumerateK3(from, n, to, rows, workers); break;
    case 4: enumerateK4(from, n, to, rows, workers); break;
    case 5: enumerateK5(from, n, to, rows, workers); break;
    default: enumerateGeneral(from, n, to, rows, k, scratch, true, workers); break;
    }
}

}  // namespace

bool enumerateSubsets(const void *source, int64_t n, size_t width, void *destination, int64_t rows, int64_t k,
                      Scratch scratch, Enumerator choice, const Workers &workers)
{
    return visitUnit(width, [&](auto unit) {
        enumerateWidth<typename decltype(unit)::type>(source, n, destination, rows, k, scratch, choice, workers);
    });
}
