// Sequential writers of runs (one element repeated), in two flavours with
// one interface: plain stores, and a stream that sends every whole cache line
// past the cache however short the runs are. The stream gathers the line that
// runs share in a staging line and sends it once complete; streaming each run
// on its own would leave its partial first and last lines to plain stores,
// which read the line first and cost more than they save when runs are short.
#pragma once

#include "stream_store.h"

#include <cstdint>
#include <cstring>

template <typename Unit>
struct PlainRuns {
    Unit *cursor;
};

template <typename Unit>
inline void startRuns(PlainRuns<Unit> &runs, Unit *to) { runs.cursor = to; }

template <typename Unit>
inline void putRun(PlainRuns<Unit> &runs, Unit value, int64_t count)
{
    fillUnits(runs.cursor, value, count);
    runs.cursor += count;
}

template <typename Unit>
inline void finishRuns(PlainRuns<Unit> &) {}

#if defined(STREAM_STORES_SSE2)

template <typename Unit>
struct StreamedRuns {
    static constexpr int64_t perLine = 64 / sizeof(Unit);
    // The line at `line`, its first `held` units written; the second line
    // takes the whole-line stores that overrun the first.
    alignas(64) Unit staged[2 * perLine];
    Unit *begin;  // units of the first line before it are not ours
    Unit *line;   // 64-byte aligned
    int64_t held;
};

template <typename Unit>
inline void startRuns(StreamedRuns<Unit> &runs, Unit *to)
{
    const auto address = reinterpret_cast<uintptr_t>(to);
    runs.begin = to;
    runs.line = reinterpret_cast<Unit *>(address & ~uintptr_t(63));
    runs.held = static_cast<int64_t>((address & 63) / sizeof(Unit));
}

// The staged line's first `count` units to the output; only a whole line of
// ours is streamed.
template <typename Unit>
inline void sendStaged(StreamedRuns<Unit> &runs, int64_t count)
{
    const int64_t skip = runs.line < runs.begin ? runs.begin - runs.line : 0;
    if (count == StreamedRuns<Unit>::perLine && skip == 0) {
        auto *to = reinterpret_cast<__m128i *>(runs.line);
        const auto *from = reinterpret_cast<const __m128i *>(runs.staged);
        for (int i = 0; i < 4; ++i)
            _mm_stream_si128(to + i, _mm_load_si128(from + i));
    } else if (count > skip) {
        std::memcpy(runs.line + skip, runs.staged + skip, static_cast<size_t>(count - skip) * sizeof(Unit));
    }
}

// Four stores of the pattern cover whatever part of a line a run fills.
inline void putLine(void *to, __m128i pattern)
{
    auto *line = static_cast<__m128i *>(to);
    for (int i = 0; i < 4; ++i)
        _mm_storeu_si128(line + i, pattern);
}

// Adds to the staged line and sends it once complete; returns the units of
// the run left over.
template <typename Unit>
inline int64_t topUpStaged(StreamedRuns<Unit> &runs, __m128i pattern, int64_t count)
{
    const int64_t room = StreamedRuns<Unit>::perLine - runs.held;
    putLine(runs.staged + runs.held, pattern);
    if (count < room) {
        runs.held += count;
        return 0;
    }
    sendStaged(runs, StreamedRuns<Unit>::perLine);
    runs.line += StreamedRuns<Unit>::perLine;
    runs.held = 0;
    return count - room;
}

template <typename Unit>
inline void putRun(StreamedRuns<Unit> &runs, Unit value, int64_t count)
{
    const __m128i pattern = broadcastUnit(value);
    if (runs.held) {
        count = topUpStaged(runs, pattern, count);
        if (runs.held)
            return;  // the run ended inside the staged line
    }
    const int64_t lines = count / StreamedRuns<Unit>::perLine;
    streamLines(runs.line, pattern, lines);
    runs.line += lines * StreamedRuns<Unit>::perLine;
    runs.held = count - lines * StreamedRuns<Unit>::perLine;
    putLine(runs.staged, pattern);
}

template <typename Unit>
inline void finishRuns(StreamedRuns<Unit> &runs)
{
    sendStaged(runs, runs.held);
    streamFence();
}

#else

template <typename Unit>
using StreamedRuns = PlainRuns<Unit>;

#endif
