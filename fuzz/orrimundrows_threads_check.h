// A slice's S and P made again by OrrimundRows' kernels on several threads
// (orrimund_threads_check.h), held to the call's own bits; P also from S's
// rows alone, which must give the walk's bits where X's items rise.
#pragma once

#include "fuzz_call.h"

#include <cstdint>

// After a successful slice of rows first .. first + count - 1 (0-based) of
// the call's X and K; `enumerated` where 2 <= K < N.
void checkSliceThreadsAgree(const FuzzCall &call, const standin::CallResult &piece, uint64_t first, bool enumerated);
