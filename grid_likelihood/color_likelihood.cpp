#include "color_likelihood.h"

#include "score_items.h"

#include <cmath>

namespace {

// Up to here the direct pass beats building the index (measured in the benchmark).
const int64_t directLimit = 16;

double productOf(const double *probabilities, int64_t n)
{
    double logTotal = 0.0;
    for (int64_t s = 0; s < n; ++s)
        logTotal += std::log(probabilities[s]);
    return std::exp(logTotal);
}

}  // namespace

double colorLikelihood(double betaV, double betaH, int64_t n, const double *locations,
                       const double *colors, double *probabilities)
{
    if (n <= directLimit)
        scoreItemsDirect(betaV, betaH, n, locations, colors, probabilities);
    else
        scoreItemsIndexed(betaV, betaH, n, locations, colors, probabilities);
    return productOf(probabilities, n);
}
