// Fills and copies of whole elements, in two flavours: plain stores, and
// stores that bypass the cache for output that will not be read back soon.
// Large outputs written through the cache pay a read of every line first
// (read-for-ownership); streaming them writes each line once, as memset does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

// SSE2 is part of x86-64; MSVC says so only through _M_X64 (and _M_IX86_FP
// on 32-bit x86), never through __SSE2__.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define STREAM_STORES_SSE2 1
#include <emmintrin.h>
#endif

// From this much output on, the bulk of it is streamed past the cache,
// which it would only evict.
constexpr int64_t streamingOutputBytes = 8 << 20;

template <typename Unit>
inline Unit loadUnit(const Unit *source, int64_t position)
{
    Unit value;  // a plain byte copy: no floating-point load may touch the bits
    std::memcpy(&value, source + position, sizeof value);
    return value;
}

template <typename Unit>
inline void copyUnits(Unit *to, const Unit *from, int64_t count)
{
    if (count < 16) {
        for (int64_t i = 0; i < count; ++i)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, static_cast<size_t>(count) * sizeof(Unit));
    }
}

template <typename Unit>
inline void fillUnits(Unit *to, Unit value, int64_t count)
{
    std::fill_n(to, count, value);
}

#if defined(STREAM_STORES_SSE2)

template <typename Unit>
inline __m128i broadcastUnit(Unit value)
{
    if constexpr (sizeof(Unit) == 1)
        return _mm_set1_epi8(static_cast<char>(value));
    else if constexpr (sizeof(Unit) == 2)
        return _mm_set1_epi16(static_cast<short>(value));
    else if constexpr (sizeof(Unit) == 4)
        return _mm_set1_epi32(static_cast<int>(value));
    else
        return _mm_set1_epi64x(static_cast<long long>(value));
}

// Units before `to` reaches a cache-line boundary (elements are unit-aligned),
// so that streamed lines are whole lines.
template <typename Unit>
inline int64_t unitsToAlignment(const Unit *to, int64_t count)
{
    const auto misalignment = reinterpret_cast<uintptr_t>(to) & 63;
    const int64_t head = misalignment ? static_cast<int64_t>((64 - misalignment) / sizeof(Unit)) : 0;
    return std::min(head, count);
}

// Whole lines of one pattern, streamed; to is 64-byte aligned.
inline void streamLines(void *to, __m128i pattern, int64_t lines)
{
    auto *vector = static_cast<__m128i *>(to);
    for (int64_t i = 0; i < 4 * lines; i += 4) {
        _mm_stream_si128(vector + i, pattern);
        _mm_stream_si128(vector + i + 1, pattern);
        _mm_stream_si128(vector + i + 2, pattern);
        _mm_stream_si128(vector + i + 3, pattern);
    }
}

constexpr int64_t streamMinimumBytes = 256;

template <typename Unit>
inline void streamFillUnits(Unit *to, Unit value, int64_t count)
{
    if (count * static_cast<int64_t>(sizeof(Unit)) < streamMinimumBytes)
        return fillUnits(to, value, count);
    const int64_t head = unitsToAlignment(to, count);
    fillUnits(to, value, head);
    const int64_t perLine = 64 / sizeof(Unit);
    const int64_t lines = (count - head) / perLine;
    streamLines(to + head, broadcastUnit(value), lines);
    const int64_t done = head + lines * perLine;
    fillUnits(to + done, value, count - done);
}

template <typename Unit>
inline void streamCopyUnits(Unit *to, const Unit *from, int64_t count)
{
    if (count * static_cast<int64_t>(sizeof(Unit)) < streamMinimumBytes)
        return copyUnits(to, from, count);
    const int64_t head = unitsToAlignment(to, count);
    copyUnits(to, from, head);
    const int64_t perLine = 64 / sizeof(Unit);
    const int64_t lines = (count - head) / perLine;
    auto *vector = reinterpret_cast<__m128i *>(to + head);
    auto *source = reinterpret_cast<const __m128i *>(from + head);
    for (int64_t i = 0; i < 4 * lines; i += 4) {
        const __m128i a = _mm_loadu_si128(source + i), b = _mm_loadu_si128(source + i + 1);
        const __m128i c = _mm_loadu_si128(source + i + 2), d = _mm_loadu_si128(source + i + 3);
        _mm_stream_si128(vector + i, a);
        _mm_stream_si128(vector + i + 1, b);
        _mm_stream_si128(vector + i + 2, c);
        _mm_stream_si128(vector + i + 3, d);
    }
    const int64_t done = head + lines * perLine;
    copyUnits(to + done, from + done, count - done);
}

// Streaming stores are weakly ordered: fence before the host reads the output.
inline void streamFence() { _mm_sfence(); }

#else

template <typename Unit>
inline void streamFillUnits(Unit *to, Unit value, int64_t count) { fillUnits(to, value, count); }
template <typename Unit>
inline void streamCopyUnits(Unit *to, const Unit *from, int64_t count) { copyUnits(to, from, count); }
inline void streamFence() {}

#endif
