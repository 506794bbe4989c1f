#include "pattern_terms.h"

#include "scoring/color_law.h"

#include <limits>

namespace {

// The conditional law of the color given the counts (color_law.h). An
// exponent of -Inf is a color of no chance; an infinite or NaN betaV or
// betaH leaves NaN in the law, and so in the terms.
void colorLaw(double betaV, double betaH, const NeighborCounts &counts, double *law)
{
    ColorExponents e;
    const double total = shiftedLaw(betaV, betaH, counts, &e, law);
    for (int c = 0; c < colorCount; ++c)
        law[c] /= total;
}

}  // namespace

// The covariance is taken about the means, not as E[VH] - E[V]E[H], which
// cancels badly where one color is nearly certain. The counts are made
// doubles first, once each.
void addPatternTerms(double betaV, double betaH, const NeighborCounts &counts, const int64_t *count,
                     Curvature *sum)
{
    double law[colorCount], v[colorCount], h[colorCount], items[colorCount];
    colorLaw(betaV, betaH, counts, law);
    for (int c = 0; c < colorCount; ++c) {
        v[c] = counts.vertical[c];
        h[c] = counts.horizontal[c];
        items[c] = static_cast<double>(count[c]);
    }
    double meanV = 0.0, meanH = 0.0, ownV = 0.0, ownH = 0.0, owned = 0.0;
    for (int c = 0; c < colorCount; ++c) {
        meanV += law[c] * v[c];
        meanH += law[c] * h[c];
        ownV += items[c] * v[c];
        ownH += items[c] * h[c];
        owned += items[c];
    }
    double vv = 0.0, vh = 0.0, hh = 0.0;
    for (int c = 0; c < colorCount; ++c) {
        const double dv = v[c] - meanV, dh = h[c] - meanH;
        vv += law[c] * dv * dv;
        vh += law[c] * dv * dh;
        hh += law[c] * dh * dh;
    }
    sum->gradient[0] += ownV - owned * meanV;
    sum->gradient[1] += ownH - owned * meanH;
    sum->hessian[0][0] -= owned * vv;
    sum->hessian[0][1] -= owned * vh;
    sum->hessian[1][0] -= owned * vh;
    sum->hessian[1][1] -= owned * hh;
}

void patternScores(double betaV, double betaH, const NeighborCounts &counts, double *scores)
{
    double law[7], meanV = 0.0, meanH = 0.0;
    colorLaw(betaV, betaH, counts, law);
    for (int c = 0; c < 7; ++c) {
        meanV += law[c] * counts.vertical[c];
        meanH += law[c] * counts.horizontal[c];
    }
    scores[0] = scores[1] = std::numeric_limits<double>::quiet_NaN();
    for (int c = 0; c < 7; ++c) {
        scores[2 * (c + 1)] = counts.vertical[c] - meanV;
        scores[2 * (c + 1) + 1] = counts.horizontal[c] - meanH;
    }
}
