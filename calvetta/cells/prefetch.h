// A hint to start loading a cache line that a loop will need a few items
// later: random lookups then overlap instead of waiting one after another.
#pragma once

#include <cstddef>
#include <cstdint>

// MSVC's branch is SSE's _mm_prefetch; TESSALY_PORTABLE takes it with any
// x86-64 compiler (through xmmintrin.h, the header GCC and clang keep it in),
// so that it is tested where MSVC is not.
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#define PREFETCH_SSE
#elif defined(TESSALY_PORTABLE) && (defined(__x86_64__) || defined(__i386__))
#include <xmmintrin.h>
#define PREFETCH_SSE
#endif

// g++ counts a prefetch as no effect and drops any call to a function that
// only prefetches: such functions must be inlined before it looks.
#if defined(__GNUC__) || defined(__clang__)
#define PREFETCH_INLINE inline __attribute__((always_inline))
#else
#define PREFETCH_INLINE inline
#endif

PREFETCH_INLINE void prefetchLine(const void *p)
{
#if defined(PREFETCH_SSE) && (defined(_M_X64) || defined(_M_IX86) || defined(TESSALY_PORTABLE))
    _mm_prefetch(static_cast<const char *>(p), _MM_HINT_T0);
#elif defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// The line `bytes` past p, which may lie past the end of p's array: a
// prefetch never faults, and an integer sum is no out-of-range pointer.
PREFETCH_INLINE void prefetchAhead(const void *p, size_t bytes)
{
    prefetchLine(reinterpret_cast<const void *>(reinterpret_cast<uintptr_t>(p) + bytes));
}
