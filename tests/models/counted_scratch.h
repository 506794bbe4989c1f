// Scratch for the kernels' tests without a host: the C heap, with the
// blocks still taken counted, so that a test can check that a call gave
// back all it took.
#pragma once

#include "scratch.h"

#include <atomic>
#include <cstdlib>

inline std::atomic<long> &scratchHeld()
{
    static std::atomic<long> held{0};
    return held;
}

inline void *countedTake(size_t bytes, const char *)
{
    ++scratchHeld();
    return std::malloc(bytes);
}

inline void countedRelease(void *block)
{
    if (block) {
        --scratchHeld();
        std::free(block);
    }
}

const Scratch countedScratch = {countedTake, countedRelease};
