#include "color_likelihood.h"

#include "score_items.h"

#include <cmath>

namespace {

// Up to here the direct pass beats building the index (the benchmark
// measures both: about even at 5 items).
const int64_t directLimit = 4;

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
