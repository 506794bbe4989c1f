// The walk over the grouped items (cell_stretches.h) that both scoring and
// counting take: each stretch is counted into a ring of four (cell_table.h)
// before the one beside it is visited, so every visited item finds its four
// neighbour cells filled. Large calls walk runs of whole stretches on the
// workers' threads, each run with a ring and room for crowded cells of its
// own; the runs are fixed by the items' counts alone, never by the threads.
#pragma once

#include "cell_stretches.h"
#include "cell_table.h"
#include "scratch.h"
#include "worker_threads.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Clears stretch b's quarter of the ring and counts its items in.
inline void fillStretch(CellTable *table, const StretchPlan &plan, const int64_t *start, const uint32_t *entries,
                        int64_t b)
{
    const uint32_t width = uint32_t{1} << plan.shift;
    clearCells(table, static_cast<uint32_t>(b & 3) * width, width);
    for (int64_t j = start[b]; j < start[b + 1]; ++j)
        addEntry(table, entries[j]);
}

// Stretches from `from` to `to`, visit(j) for each grouped item j in order:
// b's neighbours lie in b - 1, b and b + 1, all in the ring by the time b is
// visited. A run that starts past 0 fills the stretch before it too; the
// ring's other quarter, stale, is never read. With polled it polls every
// pollStretches and stops, false, on an interrupt.
constexpr int64_t pollStretches = 64;

template <typename Visit>
bool walkStretches(const StretchPlan &plan, const int64_t *start, const uint32_t *entries, int64_t from, int64_t to,
                   CellTable *table, const Workers *polled, Visit &&visit)
{
    if (from > 0)
        fillStretch(table, plan, start, entries, from - 1);
    fillStretch(table, plan, start, entries, from);
    for (int64_t b = from; b < to; ++b) {
        if (b + 1 < plan.count)
            fillStretch(table, plan, start, entries, b + 1);
        for (int64_t j = start[b]; j < start[b + 1]; ++j)
            visit(j);
        if (polled && polled->interrupted && b % pollStretches == pollStretches - 1 && pollInterrupt(*polled))
            return false;
    }
    return true;
}

// Runs of stretches of at least runItems items each (the last may be
// short): first[r] to first[r + 1] is run r. One run of every stretch when
// the call stays on this thread.
constexpr int64_t runItems = int64_t{1} << 18;

struct StretchRuns {
    int64_t count = 0;
    int64_t *first = nullptr;  // count + 1 stretch numbers, in scratch
    int threads = 1;
    size_t perWorker = 0;      // a ring and room for the crowded cells of any run
    char *rooms = nullptr;     // threads of them, in scratch
};

namespace stretch_walk_detail {

// The runs into first (plan.count + 1 slots), and the room each needs: a
// crowded cell holds 16 items or more of what its run fills.
inline int64_t planRuns(const StretchPlan &plan, const int64_t *start, StretchRuns *runs)
{
    int64_t crowdedRoom = 0;
    runs->first[0] = 0;
    for (int64_t b = 0; b < plan.count;) {
        int64_t end = b + 1;
        while (end < plan.count && start[end] - start[b] < runItems)
            ++end;
        const int64_t filledFrom = start[b > 0 ? b - 1 : 0], filledTo = start[std::min(end + 1, plan.count)];
        crowdedRoom = std::max(crowdedRoom, (filledTo - filledFrom) / 16 + 1);
        runs->first[++runs->count] = end;
        b = end;
    }
    return crowdedRoom;
}

inline CellTable tableIn(const StretchPlan &plan, uint64_t *ring)
{
    return CellTable{ring, static_cast<uint32_t>(ringCells(plan) - 1),
                     reinterpret_cast<CrowdedCell *>(ring + ringCells(plan)), 0};
}

}  // namespace stretch_walk_detail

// The runs for n items, on as many of the workers' threads as have rings
// and rooms that fit in budget bytes beyond what the caller holds; on one
// thread, one run and no scratch. Calling thread only: it takes scratch.
inline StretchRuns planStretchRuns(const StretchPlan &plan, const int64_t *start, int64_t n, const Workers &workers,
                                   size_t budget, Scratch scratch)
{
    StretchRuns runs;
    const size_t firstBytes = static_cast<size_t>(plan.count + 1) * sizeof(int64_t);
    if (threadsFor(workers, 2, n * 8) <= 1 || budget <= firstBytes) {
        runs.count = 1;
        return runs;
    }
    runs.first = static_cast<int64_t *>(scratch.take(firstBytes, "Cannot get memory for the cell index."));
    const int64_t crowdedRoom = stretch_walk_detail::planRuns(plan, start, &runs);
    runs.perWorker = static_cast<size_t>(ringCells(plan)) * sizeof(uint64_t) +
                     static_cast<size_t>(crowdedRoom) * sizeof(CrowdedCell);
    const int64_t affordable = static_cast<int64_t>((budget - firstBytes) / runs.perWorker);
    runs.threads = threadsFor(Workers{static_cast<int>(std::min<int64_t>(workers.threads, affordable)), nullptr},
                              runs.count, n * 8);
    if (runs.threads <= 1) {
        scratch.release(runs.first);
        runs = StretchRuns{};
        runs.count = 1;
        return runs;
    }
    runs.rooms = static_cast<char *>(
        scratch.take(runs.perWorker * static_cast<size_t>(runs.threads), "Cannot get memory for the cell index."));
    return runs;
}

inline void releaseStretchRuns(StretchRuns *runs, Scratch scratch)
{
    scratch.release(runs->rooms);
    scratch.release(runs->first);
    *runs = StretchRuns{};
}

// walkRun(r, from, to, table, polled) for every run r, stretches from to
// to, a walkStretches of the caller's with state of its own. On one thread
// the one run uses `single` (the caller's ring and room) and polls the
// workers' flag itself; on several, runTasks polls. False on an interrupt.
template <typename WalkRun>
bool walkStretchRuns(const StretchPlan &plan, const StretchRuns &runs, CellTable single, const Workers &workers,
                     WalkRun &&walkRun)
{
    if (runs.threads <= 1)
        return walkRun(int64_t{0}, int64_t{0}, plan.count, &single, &workers);
    return runTasks(workers, runs.threads, runs.count, [&](int64_t r, int worker) {
        auto *ring = reinterpret_cast<uint64_t *>(runs.rooms + runs.perWorker * static_cast<size_t>(worker));
        CellTable table = stretch_walk_detail::tableIn(plan, ring);
        walkRun(r, runs.first[r], runs.first[r + 1], &table, static_cast<const Workers *>(nullptr));
    });
}
