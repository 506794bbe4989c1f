// The maximum of the log pseudo-likelihood over the two weights, by
// Newton's method with a backtracking line search over a census of count
// patterns (field_census.h): each step costs the number of patterns, not
// of items. ln P is a log-softmax, linear in the weights, so the objective
// is concave; where no finite maximum exists, or a weight does not enter
// it, the fit says so instead of iterating.
#pragma once

#include "census/field_census.h"

enum class FitEnd {
    converged,       // the Newton decrement fell below the tolerance
    iterationLimit,  // it had not after the most iterations allowed
    stalled,         // short of the tolerance, no step raised ll, moved the weights or reached a new point
    atInfinity,      // ll rises for ever along direction: no finite maximum
    unidentified,    // no weight, or only a combination of the two, enters ll
    undefined,       // an owned item has no color: ll is NaN
};

struct FitSettings {
    double tolerance;   // on the Newton decrement g' (-H)^-1 g
    int maxIterations;
};

// What a fit reports after each Newton step, for a display: the step's
// number, ll after it, the decrement before it (NaN where it was along the
// gradient) and its length.
struct FitProgress {
    void (*step)(void *context, int iteration, double ll, double decrement, double stepLength) = nullptr;
    void *context = nullptr;
};

struct FieldFit {
    double params[2];     // NaN where not identified; +-Inf along direction at infinity
    double se[2];         // naive: sqrt(diag((-H)^-1)) at the estimate; Inf where not identified
    double covariance[2][2];  // (-H)^-1 over the identified weights, the square of se (Inf) for the others,
                              // NaN off the diagonal where one is not; NaN without a fit
    double hessian[2][2];     // H at the estimate; NaN without a fit
    double ll;            // at the estimate (summed over patterns, not in item order); atInfinity: at the start
    double gradient[2];   // where ll is
    int iterations;
    FitEnd end;
    bool identified[2];   // the weight enters ll
    double direction[2];  // atInfinity only: a unit direction along which ll rises for ever
};

FieldFit fitCensus(const FieldCensus &census, const double start[2], const FitSettings &settings,
                   FitProgress progress = {});

// ln P of the owned items summed pattern by pattern, each ln P taken as the
// exponent minus the log of the sum of the weights, which never underflows.
double censusLogLik(double betaV, double betaH, const FieldCensus &census);
