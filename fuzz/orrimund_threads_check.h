// Orrimund's outputs made again by its kernels on several threads, every
// input taking the threaded paths however small, and held to the call's own
// bits: the split is fixed by the size of the work, so no thread count may
// change a bit.
#pragma once

#include "fuzz_call.h"
#include "worker_threads.h"

// A few counts, one odd and past the columns of most S, so that tasks
// outnumber threads and threads outnumber tasks; each with inputs of any
// size taking the threaded paths.
inline constexpr int checkedThreadCounts[] = {2, 3, 8};

inline Workers checkedWorkers(int threads) { return Workers{threads, nullptr, nullptr, 0}; }

// After a successful call; S and P as the call returned them.
void checkThreadsAgree(const FuzzCall &call, const standin::CallResult &result);
