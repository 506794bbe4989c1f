// Joint inclusion probabilities of chosen pairs of a conditional Poisson
// design's units, without its d x d matrix. Each pair of free units takes
// the first route that serves it to the bound the full matrix has:
//   closed: (pi_i w_j - pi_j w_i) / (w_j - w_i), where it loses at most 10
//           bits to cancellation (as joint_inclusion.cpp decides);
//   series: the alternating sums of pair_series.h over the row of the whole
//           design, where their condition is at most 1024 (close odds and
//           ties, away from pi near 1/2);
//   exact:  the sum e_{k-2}(w without i, j) itself (pair_sums.h), for the
//           rest: close odds near pi = 1/2.
// Units of equal odds are exchangeable, so a pair's value depends only on
// the runs of equal odds its units lie in: the exact route is taken once for
// each pair of runs, at two places of them as near as can be.
//
// Use: pairDesignOf; then, for the pairs a caller will ask for (listed_pairs.h
// does it for lists of units): rowOf once if needsRow holds for any, the
// exactKey of each pair whose seriesOf does not converge, exactTableOf once
// with those keys; then jointOf for each pair, from any thread.
#pragma once

#include "design_row.h"
#include "pair_series.h"
#include "pair_sums.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cmath>
#include <cstdint>

struct PairDesign {
    const double *p = nullptr;
    int64_t d = 0, k = 0;
    int64_t items = 0, size = 0;   // free units, and the places among them
    double *pi = nullptr;          // the needed units', and those of p 0 or 1
    double *odds = nullptr;        // p / (1 - p) of a free unit, else 0
    int64_t *place = nullptr;      // a free unit's place in order of odds (then of unit), else -1
    int64_t *runStart = nullptr;   // the first place of a free unit's run of equal odds
    int64_t *runEnd = nullptr;     // one past its last
    double *sortedOdds = nullptr;  // items, in that order
    RowTree tree;
    bool hasRow = false;
    PairAt *exact = nullptr;  // by key, increasing
    int64_t exactCount = 0;
};

// The limit on cancellation both the closed form and the series keep to.
const double pairConditionLimit = 1024;

// Whether the closed form serves a pair of free units whose terms are x =
// pi_a w_b and y = pi_b w_a: both at least 2^-900, and no more than 10 bits
// lost where they meet (as joint_inclusion.cpp decides).
inline bool closedFits(double x, double y)
{
    return x >= 0x1p-900 && y >= 0x1p-900 && !(x + y > pairConditionLimit * std::fabs(x - y));
}

// pi of the needed units (count of them, repeats allowed; the others' pi
// is NaN but for p of 0 and 1) and the order of the free ones, for a p that
// passed checkDesign. False where workers.interrupted answered true.
bool pairDesignOf(const double *p, int64_t d, int64_t k, const int64_t *needed, int64_t count, Scratch scratch,
                  const Workers &workers, PairDesign &design);
void releasePairDesign(PairDesign &design, Scratch scratch);

// For two different free units, where the design has size >= 2.
bool closedServes(const PairDesign &design, int64_t i, int64_t j);
double closedPair(const PairDesign &design, int64_t i, int64_t j);
// Once rowOf has run.
SeriesPair seriesOf(const PairDesign &design, int64_t i, int64_t j);
// The two places the exact route takes for i and j: a < b.
PairAt exactKey(const PairDesign &design, int64_t i, int64_t j);

// Whether the pair of units i, j needs the row (two different free units
// the closed form does not serve, the design having size >= 2).
bool needsRow(const PairDesign &design, int64_t i, int64_t j);
bool rowOf(PairDesign &design, Scratch scratch, const Workers &workers);
// The exact route for the keys (any order, repeats allowed); false where interrupted.
bool exactTableOf(PairDesign &design, const PairAt *keys, int64_t count, Scratch scratch, const Workers &workers);

// pi_ij of any two units (pi_ii = pi_i), once the steps above have run for it.
double jointOf(const PairDesign &design, int64_t i, int64_t j);
