// A robust covariance of a pseudo-likelihood estimate from its score summed
// over blocks of the field: the items' terms are not independent, but terms
// far apart nearly are, so sums over large blocks are, and their spread
// measures the score's:
//   V = G / (G - 1) A^-1 M A^-1,   M = sum over blocks of s_b s_b',
// s_b the block's sum of the owned items' scores, A = -H at the estimate, G
// the blocks that hold owned items.
//
// The blocks: the R rows (ceil(cell / w)) that hold owned items, in order,
// are cut into B = max(b0, ceil(sqrt(R))) stripes of consecutive rows, as
// equal in rows as they can be, b0 = max(20, 2 k) for k parameters. Where R
// < b0, each row is cut into ceil(b0 / R) runs of consecutive columns, the
// columns that hold owned items cut alike: tiles. Fewer than b0 blocks that
// hold owned items give no covariance.
#pragma once

#include "field_model.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

struct SandwichTask {
    LatticeModel model;
    int64_t n;
    const double *locations;  // n
    const uint8_t *owned;     // n flags, or null: all
    const double *scores;     // codeScores: k a code
    int parameters;           // k
};

struct BlockMeat {
    int64_t blocks;        // G, those that hold owned items
    int64_t required;      // b0
    bool tiles;            // rows were too few: tiles, not stripes
    bool enough;           // G >= b0
    double meat[maximumParameters * maximumParameters];  // M, k x k
    bool interrupted;
};

// One pass over the items for their rows (or columns) and one for the sums
// by block; the same bits on any number of threads.
template <typename Code>
BlockMeat blockMeat(const SandwichTask &task, const Code *codes, const Workers &workers, Scratch scratch);

// V over the fitted parameters (fitted[i]), NaN elsewhere, from M and H:
// false where -H is not positive definite on them or the blocks too few.
bool sandwichCovariance(const BlockMeat &meat, const double *hessian, const bool *fitted, int k, double *covariance);
