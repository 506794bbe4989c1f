// Design. The listed places are sorted as the pairs want (listed_pairs.h),
// each pair of places valued once and written to both of its entries; the
// rows of pairs are the tasks, so entries are written from several threads
// but each by one.
#include "listed_inclusion.h"

#include "listed_pairs.h"

#include <algorithm>
#include <numeric>

bool listedInclusion(const double *p, int64_t d, int64_t k, const int64_t *units, int64_t count, Scratch scratch,
                     const Workers &workers, double *pik, double *pikl)
{
    PairDesign design;
    bool ran = pairDesignOf(p, d, k, units, count, scratch, workers, design);
    for (int64_t r = 0; ran && r < count; ++r)
        pik[r] = design.pi[units[r]];
    if (ran && pikl) {
        const size_t n = static_cast<size_t>(std::max<int64_t>(count, 1));
        int64_t *places =
            static_cast<int64_t *>(scratch.take(sizeof(int64_t) * 2 * n, "Cannot get memory for the pairs."));
        int64_t *sorted = places + n;
        double *values =
            static_cast<double *>(scratch.take(sizeof(double) * 2 * n, "Cannot get memory for the pairs."));
        // The listed places in the order the pairs want, those of one unit together.
        std::iota(places, places + count, int64_t{0});
        std::stable_sort(places, places + count,
                         [&](int64_t r, int64_t s) { return comesBefore(design, units[r], units[s]); });
        for (int64_t a = 0; a < count; ++a)
            sorted[a] = units[places[a]];
        listValuesOf(design, sorted, count, values, values + n);
        const UnitLists lists{sorted, 1, count, values, values + n};
        const PairTasks tasks = pairTasksOf(count);
        ran = preparePairs(design, lists, tasks, scratch, workers);
        const int threads = threadsFor(workers, tasks.perList(), count * count * 8);
        ran = ran && runTasks(workers, threads, tasks.perList(), [&](int64_t t, int) {
                  for (int64_t a = tasks.rows[t]; a < tasks.rows[t + 1]; ++a) {
                      RowJoints joint{design, lists, 0, a};
                      const int64_t r = places[a];
                      pikl[r + count * r] = design.pi[sorted[a]];
                      for (int64_t b = a + 1; b < count; ++b) {
                          const double value = joint(b);
                          pikl[r + count * places[b]] = value;
                          pikl[places[b] + count * r] = value;
                      }
                  }
              });
        scratch.release(values);
        scratch.release(places);
    }
    releasePairDesign(design, scratch);
    return ran;
}
