// The pairs of lists of units (a sample's units, or those a caller asks pi_ij
// for), made ready for jointOf (pair_design.h) and walked a task at a time.
// Every list holds the same number of units, its free units first in order
// of their odds (sortForPairs), so that units of equal odds come together
// and a row of pairs takes each run's value once.
#pragma once

#include "pair_design.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>
#include <vector>

struct UnitLists {
    const int64_t *units = nullptr;  // list s at units + s length
    int64_t lists = 0, length = 0;
    // pi and odds of each listed unit, laid out as units (listValuesOf):
    // the closed form's test and value for most pairs, from memory in order.
    const double *pi = nullptr, *odds = nullptr;
    const int64_t *list(int64_t s) const { return units + s * length; }
};

// pi and odds (count each) of units[0..count).
void listValuesOf(const PairDesign &design, const int64_t *units, int64_t count, double *pi, double *odds);

// The order the lists want: free units by place, then the others by unit.
bool comesBefore(const PairDesign &design, int64_t a, int64_t b);
// units[0..count) in that order.
void sortForPairs(const PairDesign &design, int64_t *units, int64_t count);

// The pairs (a, b), a < b, of each list as tasks of whole rows of about
// 2^16 pairs each; the same rows for every list, and by size alone.
struct PairTasks {
    std::vector<int64_t> rows;  // task r of a list covers rows rows[r] .. rows[r + 1] - 1
    int64_t perList() const { return static_cast<int64_t>(rows.size()) - 1; }
};
PairTasks pairTasksOf(int64_t length);

// jointOf for the pairs of row a of list s, b along the row: the closed
// form from the list's values where it serves, else jointOf, a run of equal
// odds along the row taking its first unit's value.
struct RowJoints {
    const PairDesign &design;
    const UnitLists &lists;
    int64_t s, a;
    int64_t run = -1;
    double value = 0;
    double operator()(int64_t b);
};

// The row, the series' failures and the exact route, for every pair of
// the lists. False where workers.interrupted answered true.
bool preparePairs(PairDesign &design, const UnitLists &lists, const PairTasks &tasks, Scratch scratch,
                  const Workers &workers);
