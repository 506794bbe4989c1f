// What one pattern of counts gives under the model: the law of the colour,
// its log-softmax ln P, and the pattern's terms of the gradient and Hessian
// of the log pseudo-likelihood in theta. x(c), the derivative of e(c) in
// theta, is (V(c), H(c)) and, with colour terms, the indicators of c = 2..q:
// an item's gradient is x(own) - E x, its Hessian minus the covariance of x.
#pragma once

#include "lattice_census.h"
#include "field_model.h"

#include <cstdint>
#include <vector>

struct PatternLaw {
    double exponent[maximumColors];  // e(c), or e(c) / scale (lattice_facts.h)
    double scale;
    double largest;  // the largest exponent
    double sum;      // of exp(scale (e(c) - largest)); NaN where the law is undefined
};

// The law is undefined (NaN) where an exponent is NaN, or none is finite,
// even at the limit: infinite or NaN weights or alphas, or an alpha of +Inf.
void patternLaw(const LatticeModel &model, const LatticeParams &params, const LatticeCounts &counts, PatternLaw *law);

// ln P and P of colour `color` (0: none of 1..q, NaN) under the law:
// scale (e(own) - largest) - ln(sum) and exp(scale (e(own) - largest)) / sum.
double patternLogP(const PatternLaw &law, int color);
double patternP(const PatternLaw &law, int color);

struct LatticeCurvature {
    int parameters;
    double gradient[maximumParameters];
    double hessian[maximumParameters * maximumParameters];  // column-major, parameters x parameters
};

LatticeCurvature zeroCurvature(const LatticeModel &model);

// Adds the terms of count[c] items of colour c + 1 (c = 0..q-1) with these
// counts. The covariance is taken about the means, not as E[x x'] - E[x]
// E[x]', which cancels badly where one colour is nearly certain.
void addPatternCurvature(const LatticeModel &model, const LatticeCounts &counts, const PatternLaw &law,
                         const int64_t *count, LatticeCurvature *sum);

// The gradient and Hessian of the owned items' ln P, summed pattern by
// pattern in their order; NaN where an owned item has no colour.
LatticeCurvature censusCurvature(const LatticeModel &model, const LatticeParams &params, const LatticeCensus &census);

// The owned items' ln P summed pattern by pattern: what a fit climbs.
double censusLogLik(const LatticeModel &model, const LatticeParams &params, const LatticeCensus &census);

// Each code's score, x(c) - E x under its pattern's law (k values a code,
// code by code; NaN for an item of no colour): an item's term of the
// gradient, which a block sandwich sums by block.
std::vector<double> codeScores(const LatticeModel &model, const LatticeParams &params, const LatticeCensus &census);
