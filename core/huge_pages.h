// Fresh scratch costs a page fault per 4 KB page on first touch; past tens
// of megabytes that is a large share of a call (measured: a tenth of
// Calvetta's at 10^7 items). On Linux the kernel backs a block advised as
// huge with 2 MB pages where its transparent_hugepage setting allows, one
// fault each. Advice only: contents and results are unchanged, and where
// it is refused or unknown nothing happens.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// From a few megabytes on the faults are most of a fresh block's cost
// (measured: OrrimundInclusion's 8 MB joint result on fresh memory, 6.7 ms
// in 4 KB pages, 2.5 ms advised). A block this size may come from the
// allocator's own heap rather than a mapping of its own; advising the whole
// 2 MB pages inside it is safe there too (glibc can advise its heap so
// itself, under glibc.malloc.hugetlb=1): only the granularity of the heap's
// memory changes, never its contents, and the advice stays with those pages
// once the block is freed.
constexpr size_t hugePagesFrom = size_t{4} << 20;

inline void adviseHugePages(void *block, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t huge = uintptr_t{2} << 20;
    if (bytes < hugePagesFrom)
        return;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + huge - 1) & ~(huge - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(huge - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}
