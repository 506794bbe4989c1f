// The maximum of the log pseudo-likelihood on the lattice over theta, by
// Newton's method with a backtracking line search over the census's
// patterns, as CalvettaFit fits Calvetta's two weights. With colour terms a
// colour that no owned item has gets alpha = -Inf (it has no chance under
// the estimate) and takes no part in the fit. What the counts decide first
// (fit_directions.h): which parameters enter ll, and whether ll has a
// finite maximum.
#pragma once

#include "field_fit.h"
#include "census/lattice_census.h"
#include "census/lattice_terms.h"

#include <cstdint>

struct LatticeFit {
    int parameters;                      // k: 2, or q + 1 with colour terms
    double params[maximumParameters];    // NaN where not identified; +-Inf along direction at infinity;
                                         // -Inf for an absent colour's alpha
    double se[maximumParameters];        // naive, sqrt(diag((-H)^-1)); Inf where not identified, NaN where absent
    double covariance[maximumParameters * maximumParameters];  // (-H)^-1 over the fitted ones, NaN elsewhere
    double hessian[maximumParameters * maximumParameters];     // H at the estimate, over all k
    double ll;                           // at the estimate; atInfinity: at the start
    double gradient[maximumParameters];  // where ll is
    int iterations;
    FitEnd end;
    bool identified[maximumParameters];  // the parameter enters ll (an absent colour's alpha does not)
    bool absent[maximumColors];          // colour terms: the colour is no owned item's
    bool referenceAbsent;                // colour terms: colour 1 is no owned item's, and nothing is fitted
    double direction[maximumParameters]; // atInfinity only: a unit direction along which ll rises for ever
};

// start: k values, finite.
LatticeFit fitLattice(const LatticeModel &model, const LatticeCensus &census, const double *start,
                      const FitSettings &settings, FitProgress progress = {});

// theta of a fit's parameters where ll is to be taken: the fitted ones as
// given, the unidentified at 0, an absent colour's alpha at -Inf.
LatticeParams fittedParams(const LatticeModel &model, const LatticeFit &fit, const double *free);
