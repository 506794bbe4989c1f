// The log pseudo-likelihood of a field, its gradient and its Hessian in
// the two weights, over the owned items: ll is the sum of ln P(s), taken in
// input order, each the log of Calvetta's P(s) bit for bit where that is a
// normal number from a normal weight, else the log-softmax that stays finite
// where P underflows; the gradient and the Hessian are summed over the
// distinct count patterns.
#pragma once

#include "item_values.h"
#include "pattern_terms.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

struct LogLikTask {
    double betaV, betaH;
    int64_t n;
    const double *locations;  // n of each
    const double *colors;
    const uint8_t *owned;     // n flags, nonzero for an owned item; null: all
    Workers workers = {};     // threads for the census, and its interrupt; the results are the same on any number
    ItemValues items = {};    // where asked, every item's P (Calvetta's bits) and ln P (ll's terms)
};

struct LogLik {
    double ll;
    Curvature curvature;
    bool interrupted;  // the census stopped on the workers' interrupt: ll and curvature are zeros
};

// With n = 0 reads nothing and gives zeros. An owned item of no color
// (not 1..7) makes all three NaN, as its P is.
LogLik fieldLogLik(const LogLikTask &task, Scratch scratch);
