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

// The same sum, the same bits: the logarithms are taken in blocks on the
// workers' threads into logs (n entries of scratch), each block with a memo
// of its own (a hit gives the logarithm of the same bits), and added in
// input order on this thread. Small n, or no room, take logSum. An
// interrupt ends it early with false.
constexpr int64_t logBlockItems = int64_t{1} << 18;

inline bool threadedLogSum(const double *probabilities, int64_t n, double *logs, const Workers &workers,
                           double *sum)
{
    const int64_t blocks = (n + logBlockItems - 1) / logBlockItems;
    const int threads = threadsFor(workers, blocks, n * 8);
    if (threads <= 1 || !logs) {
        *sum = logSum(probabilities, n);
        return true;
    }
    const bool done = runTasks(workers, threads, blocks, [&](int64_t b, int) {
        const int64_t end = b + 1 < blocks ? (b + 1) * logBlockItems : n;
        LogMemo memo;
        startLogMemo(&memo, n);
        for (int64_t s = b * logBlockItems; s < end; ++s)
            logs[s] = memoLog(&memo, probabilities[s]);
    });
    double total = 0.0;
    for (int64_t s = 0; done && s < n; ++s)
        total += logs[s];
    *sum = total;
    return done;
}
