// What every way of scoring the items is given: the two weights, the n
// items, and where P(s) of each goes. Each way writes probabilities[s] and
// returns the sum of ln P(s) taken in input order, as logSum does; all
// count the neighbours of the definition exactly, so all give the same bits.
#pragma once

#include "worker_threads.h"

#include <cstdint>

struct ScoringTask {
    double betaV, betaH;
    int64_t n;
    const double *locations;  // n of each
    const double *colors;
    double *probabilities;    // n, written
    Workers workers = {};     // the threads the passes over the items may use
};
