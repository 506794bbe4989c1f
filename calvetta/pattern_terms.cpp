#include "pattern_terms.h"

#include <cmath>
#include <limits>

namespace {

// The conditional law of the color given the counts. An exponent of -Inf
// is a color of no chance; a NaN one, one of +Inf, or all of -Inf leave
// NaN in the law, and so in the terms.
void colorLaw(double betaV, double betaH, const NeighborCounts &counts, double *law)
{
    double exponent[7], largest = -std::numeric_limits<double>::infinity();
    for (int c = 0; c < 7; ++c) {
        exponent[c] = betaV * counts.vertical[c] + betaH * counts.horizontal[c];
        largest = std::fmax(largest, exponent[c]);
    }
    double total = 0.0;
    for (int c = 0; c < 7; ++c) {
        law[c] = std::exp(exponent[c] - largest);
        total += law[c];
    }
    for (int c = 0; c < 7; ++c)
        law[c] /= total;
}

}  // namespace

// The covariance is taken about the means, not as E[VH] - E[V]E[H], which
// cancels badly where one color is nearly certain.
void addPatternTerms(double betaV, double betaH, const NeighborCounts &counts, const int64_t *count,
                     Curvature *sum)
{
    double law[7];
    colorLaw(betaV, betaH, counts, law);
    double meanV = 0.0, meanH = 0.0, ownV = 0.0, ownH = 0.0, items = 0.0;
    for (int c = 0; c < 7; ++c) {
        meanV += law[c] * counts.vertical[c];
        meanH += law[c] * counts.horizontal[c];
        ownV += static_cast<double>(count[c]) * counts.vertical[c];
        ownH += static_cast<double>(count[c]) * counts.horizontal[c];
        items += static_cast<double>(count[c]);
    }
    double vv = 0.0, vh = 0.0, hh = 0.0;
    for (int c = 0; c < 7; ++c) {
        const double dv = counts.vertical[c] - meanV, dh = counts.horizontal[c] - meanH;
        vv += law[c] * dv * dv;
        vh += law[c] * dv * dh;
        hh += law[c] * dh * dh;
    }
    sum->gradient[0] += ownV - items * meanV;
    sum->gradient[1] += ownH - items * meanH;
    sum->hessian[0][0] -= items * vv;
    sum->hessian[0][1] -= items * vh;
    sum->hessian[1][0] -= items * vh;
    sum->hessian[1][1] -= items * hh;
}
