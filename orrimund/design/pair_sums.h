// pi_ab of free items at places a < b of the order the row tree was made in,
// from the sum itself:
//   pi_ab = w_a w_b e_{k-2}(w without a, b) / e_k(w),
// the sum as coefficient k - 2 of the product over the leaves outside the
// run of leaves from a's to b's (from the tree), times the items of that run
// before a, between a and b, and after b: positive terms only, so nothing
// cancels whatever the odds. The route for the pairs that neither the closed
// form nor the alternating sums serve.
#pragma once

#include "design_row.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

struct PairAt {
    int64_t a, b;  // a < b
    double value;
};

// Each pair's value, for `size` places among the tree's items (size >= 2);
// odds in the tree's order. pairs is sorted here. False where
// workers.interrupted answered true.
bool exactPairs(const RowTree &tree, const double *odds, int64_t size, PairAt *pairs, int64_t count, Scratch scratch,
                const Workers &workers);
