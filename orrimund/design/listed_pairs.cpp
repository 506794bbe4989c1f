// Design. Three passes over the pairs where needed, each a cheap test for
// most: whether any pair needs the row (then made once); how many pairs the
// series fails, a run of equal odds along a row counted once; and, only for
// the tasks that found some, the failures' keys into memory taken between
// the passes, so that no worker takes memory. Then the exact route for the
// keys, once each.
#include "listed_pairs.h"

#include <algorithm>
#include <atomic>

bool comesBefore(const PairDesign &design, int64_t a, int64_t b)
{
    const int64_t pa = design.place[a], pb = design.place[b];
    if ((pa >= 0) != (pb >= 0))
        return pa >= 0;
    return pa >= 0 ? pa < pb : a < b;
}

void sortForPairs(const PairDesign &design, int64_t *units, int64_t count)
{
    std::sort(units, units + count, [&](int64_t a, int64_t b) { return comesBefore(design, a, b); });
}

PairTasks pairTasksOf(int64_t length)
{
    PairTasks tasks;
    tasks.rows.push_back(0);
    int64_t pairs = 0;
    for (int64_t a = 0; a < length; ++a) {
        pairs += length - 1 - a;
        if (pairs >= (int64_t(1) << 16) && a + 1 < length) {
            tasks.rows.push_back(a + 1);
            pairs = 0;
        }
    }
    tasks.rows.push_back(std::max<int64_t>(length, 0));
    return tasks;
}

void listValuesOf(const PairDesign &design, const int64_t *units, int64_t count, double *pi, double *odds)
{
    for (int64_t r = 0; r < count; ++r) {
        pi[r] = design.pi[units[r]];
        odds[r] = design.odds[units[r]];
    }
}

double RowJoints::operator()(int64_t b)
{
    const int64_t at = s * lists.length;
    const double *pi = lists.pi + at, *odds = lists.odds + at;
    // Free units in order of odds along a list: odds[a] <= odds[b]. A unit
    // not free has odds 0, so that its x or y is 0 and the test fails.
    const double x = pi[a] * odds[b], y = pi[b] * odds[a];
    if (closedFits(x, y))
        return (x - y) / (odds[b] - odds[a]);
    const int64_t i = lists.units[at + a], j = lists.units[at + b];
    if (j == i || design.place[i] < 0 || design.place[j] < 0 || design.size < 2)
        return jointOf(design, i, j);
    if (design.runStart[j] != run) {
        run = design.runStart[j];
        value = jointOf(design, i, j);
    }
    return value;
}

namespace {

// The pairs (a, b) of task t that the closed form does not serve: visit(i,
// j) for each, a row at a time, with rowStart() before each row.
template <typename RowStart, typename Visit>
void forTaskPairs(const PairDesign &design, const UnitLists &lists, const PairTasks &tasks, int64_t t,
                  RowStart &&rowStart, Visit &&visit)
{
    const int64_t s = t / tasks.perList(), r = t % tasks.perList(), at = s * lists.length;
    const int64_t *units = lists.units + at;
    const double *pi = lists.pi + at, *odds = lists.odds + at;
    for (int64_t a = tasks.rows[r]; a < tasks.rows[r + 1]; ++a) {
        rowStart();
        for (int64_t b = a + 1; b < lists.length; ++b)
            if (!closedFits(pi[a] * odds[b], pi[b] * odds[a]) && needsRow(design, units[a], units[b]))
                visit(units[a], units[b]);
    }
}

// The series' failures of task t, one for each run along a row; each key
// into keys where given.
int64_t seriesFailures(const PairDesign &design, const UnitLists &lists, const PairTasks &tasks, int64_t t,
                       PairAt *keys)
{
    int64_t failures = 0, run = -1;
    bool failed = false;
    forTaskPairs(
        design, lists, tasks, t, [&] { run = -1; },
        [&](int64_t i, int64_t j) {
            if (design.runStart[j] != run) {
                run = design.runStart[j];
                failed = !seriesOf(design, i, j).converged;
                if (failed && keys)
                    keys[failures] = exactKey(design, i, j);
                failures += failed;
            }
        });
    return failures;
}

}  // namespace

bool preparePairs(PairDesign &design, const UnitLists &lists, const PairTasks &tasks, Scratch scratch,
                  const Workers &workers)
{
    const int64_t count = lists.lists * tasks.perList();
    const int64_t pairs = lists.lists * lists.length * lists.length / 2;
    const int threads = threadsFor(workers, count, pairs * 8);
    std::atomic<bool> needed{false};
    if (!runTasks(workers, threads, count, [&](int64_t t, int) {
            if (needed.load(std::memory_order_relaxed))
                return;
            forTaskPairs(
                design, lists, tasks, t, [] {},
                [&](int64_t, int64_t) { needed.store(true, std::memory_order_relaxed); });
        }))
        return false;
    if (!needed)
        return true;
    if (!rowOf(design, scratch, workers))
        return false;
    std::vector<int64_t> failures(static_cast<size_t>(count) + 1, 0);
    if (!runTasks(workers, threads, count, [&](int64_t t, int) {
            failures[static_cast<size_t>(t) + 1] = seriesFailures(design, lists, tasks, t, nullptr);
        }))
        return false;
    for (int64_t t = 0; t < count; ++t)
        failures[static_cast<size_t>(t) + 1] += failures[static_cast<size_t>(t)];
    const int64_t total = failures.back();
    if (total == 0)
        return true;
    PairAt *keys = static_cast<PairAt *>(
        scratch.take(sizeof(PairAt) * static_cast<size_t>(total), "Cannot get memory for the pairs."));
    bool ran = runTasks(workers, threads, count, [&](int64_t t, int) {
        if (failures[static_cast<size_t>(t) + 1] > failures[static_cast<size_t>(t)])
            seriesFailures(design, lists, tasks, t, keys + failures[static_cast<size_t>(t)]);
    });
    ran = ran && exactTableOf(design, keys, total, scratch, workers);
    scratch.release(keys);
    return ran;
}
