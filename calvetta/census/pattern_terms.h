// What one pattern of counts adds to the log pseudo-likelihood's gradient
// and Hessian. Each item's ln P is a log-softmax, linear in the weights:
// its gradient is the counts of its own color minus their expectation under
// its conditional law, its Hessian minus their covariance. Neither depends
// on the item's own color but through the first term.
#pragma once

#include "scoring/color_weights.h"

#include <cstdint>

struct Curvature {
    double gradient[2];    // d/d(betaV, betaH)
    double hessian[2][2];  // symmetric
};

// Adds the terms of count[c] items of color c + 1 with these counts, c = 0..6.
// The law is taken with the largest exponent subtracted (color_law.h), so
// that it never overflows nor underflows to nothing where the weights are finite.
void addPatternTerms(double betaV, double betaH, const NeighborCounts &counts, const int64_t *count,
                     Curvature *sum);
