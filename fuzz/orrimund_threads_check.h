// Orrimund's outputs made again by its kernels on several threads, every
// input taking the threaded paths however small, and held to the call's own
// bits: the split is fixed by the size of the work, so no thread count may
// change a bit.
#pragma once

#include "fuzz_call.h"

// After a successful call; S and P as the call returned them.
void checkThreadsAgree(const FuzzCall &call, const standin::CallResult &result);
