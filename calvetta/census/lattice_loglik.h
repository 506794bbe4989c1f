// The log pseudo-likelihood of a field on the lattice, with its gradient and
// Hessian in theta, over the owned items: ll is the sum of ln P(s) taken in
// input order, ln P a log-softmax (lattice_terms.h); the gradient and the
// Hessian are summed over the census's patterns. Each item's P, or ln P,
// can be had too.
#pragma once

#include "item_values.h"
#include "lattice_terms.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

struct LatticeLogLikTask {
    LatticeModel model;
    LatticeParams params;
    int64_t n;
    const double *locations;  // n of each
    const double *colors;
    const uint8_t *owned;     // n flags, nonzero for an owned item; null: all
    Workers workers = {};
    ItemValues items = {};    // every item's P and ln P, owned or not, where asked
};

struct LatticeLogLik {
    double ll;
    LatticeCurvature curvature;
    bool interrupted;  // the census stopped on the workers' interrupt: the rest are zeros
};

// With n = 0 reads nothing and gives zeros. An owned item of no colour
// makes all three NaN, as its P is.
LatticeLogLik latticeLogLik(const LatticeLogLikTask &task, Scratch scratch);
