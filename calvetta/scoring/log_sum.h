// The sum of ln P(s) in input order, one memoised log an item.
#pragma once

#include "log_memo.h"
#include "worker_threads.h"

#include <cstdint>

inline double logSum(const double *probabilities, int64_t n)
{
    LogMemo memo;
    startLogMemo(&memo, n);
    double total = 0.0;
    for (int64_t s = 0; s < n; ++s)
        total += memoLog(&memo, probabilities[s]);
    return total;
}

// The logarithms of probabilities[from..to) into logs, through a memo of
// their own: a hit gives the logarithm of the same bits, so the logs are
// those logSum takes whichever memo serves them.
inline void blockLogs(const double *probabilities, int64_t from, int64_t to, double *logs)
{
    LogMemo memo;
    startLogMemo(&memo, to - from);
    for (int64_t s = from; s < to; ++s)
        logs[s] = memoLog(&memo, probabilities[s]);
}

inline void addInOrder(const double *logs, int64_t from, int64_t to, double *total)
{
    double sum = *total;
    for (int64_t s = from; s < to; ++s)
        sum += logs[s];
    *total = sum;
}

// The same sum, the same bits: the logarithms are taken in blocks on the
// workers' threads into logs (n entries of scratch) and added in input
// order on this thread, each block as soon as it is ready. Small n, or no
// room, take logSum. An interrupt ends it early with false.
constexpr int64_t logBlockItems = int64_t{1} << 18;

inline int64_t logBlockEnd(int64_t b, int64_t n) { return (b + 1) * logBlockItems < n ? (b + 1) * logBlockItems : n; }

inline bool threadedLogSum(const double *probabilities, int64_t n, double *logs, const Workers &workers,
                           double *sum)
{
    const int64_t blocks = (n + logBlockItems - 1) / logBlockItems;
    const int threads = threadsFor(workers, blocks, n * 8);
    if (threads <= 1 || !logs) {
        *sum = logSum(probabilities, n);
        return true;
    }
    double total = 0.0;
    const bool done = runTasksInOrder(
        workers, threads, blocks,
        [&](int64_t b, int) { blockLogs(probabilities, b * logBlockItems, logBlockEnd(b, n), logs); },
        [&](int64_t b) { addInOrder(logs, b * logBlockItems, logBlockEnd(b, n), &total); });
    *sum = done ? total : 0.0;
    return done;
}
