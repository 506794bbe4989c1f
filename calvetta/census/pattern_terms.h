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

// Each colour's score at these counts, the terms of the gradient an item
// of that colour adds: scores[2 c] = V(c) - E V and scores[2 c + 1] = H(c)
// - E H for c = 1..7, NaN for c = 0 (no colour), as a code (8 pattern + c)
// indexes them, two a code.
void patternScores(double betaV, double betaH, const NeighborCounts &counts, double *scores);
