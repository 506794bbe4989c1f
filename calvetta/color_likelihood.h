// The grid color likelihood: P(s) for every item and their product L.
#pragma once

#include <cstdint>

// Fills probabilities[0..n) and returns L = exp(sum of ln P(s), s in order).
// Reads n locations and n colors; with n = 0 reads nothing and gives 1.
double colorLikelihood(double betaV, double betaH, int64_t n, const double *locations,
                       const double *colors, double *probabilities);
