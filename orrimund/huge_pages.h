// A large output the host has just created uninitialised has no pages yet:
// each first touch faults one in. Where the system keeps huge pages for
// memory that asks for them (Linux's transparent huge pages), asking for them
// over the output's whole 2 MB pages makes those faults 512 times fewer,
// which on a virtual machine is most of the cost of filling fresh memory.
// A hint only: the pages hold the same bytes either way, and a system
// without huge pages, or one that refuses, leaves them as they were.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Below this an output spans too few huge pages to be worth a system call.
constexpr size_t hugePagesMinimumBytes = size_t{8} << 20;

inline void askHugePages(void *data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t huge = uintptr_t{2} << 20;
    if (bytes < hugePagesMinimumBytes)
        return;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(data), end = begin + bytes;
    const uintptr_t first = (begin + huge - 1) & ~(huge - 1), last = end & ~(huge - 1);
    if (first < last)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}
