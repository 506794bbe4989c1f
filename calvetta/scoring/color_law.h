// An item's conditional law of color given its neighbour counts, and its
// logarithm, with the largest exponent taken out: with e(c) = betaV V(c) +
// betaH H(c), P(c) = exp(e(c) - max e) / sum of exp(e(c') - max e), whose
// largest weight is 1, so that the total neither overflows nor underflows to
// nothing, and ln P(c) = (e(c) - max e) - ln of that total, finite wherever
// P(c) is positive. Where the exponents overflow so that this is no law (an
// exponent of +Inf, all of -Inf, or +Inf and -Inf in one sum) though both
// weights are finite (near 1e306 and beyond), they are kept divided by m,
// the larger of |betaV| and |betaH|, and multiplied back only once the
// largest is out: the law is then its limit exp(m (e(c) / m - max e / m)).
#pragma once

#include "color_weights.h"

#include <cmath>
#include <cstdint>
#include <limits>

// The exponents e(c) / scale at index c - 1 and their largest. scale is 1
// unless the plain exponents have no law (a NaN, or no finite largest) while
// betaV and betaH are finite.
struct ColorExponents {
    double exponent[colorCount];
    double scale;
    double largest;
};

inline bool allFinite(const double *exponent)
{
    for (int c = 0; c < colorCount; ++c)
        if (!std::isfinite(exponent[c]))
            return false;
    return true;
}

// The largest by a comparison, so that a NaN never is one (-Inf where all
// are NaN or -Inf).
inline double largestExponent(const double *exponent) { return largestExponent(exponent, colorCount); }

// weight[c] = exp(scale (exponent[c] - largest)); returns their total,
// summed in color order. A scale of 1 gives the bits of exp(e(c) - largest).
inline double shiftedWeights(const double *exponent, double scale, double largest, double *weight)
{
    return shiftedWeights(exponent, colorCount, scale, largest, weight);
}

// Fills e and weight[c] = exp(scale (e(c) / scale - largest)); returns
// their total, summed in color order: the law of field_model.h at
// Calvetta's model, its exponents scaled only where they have no law.
inline double shiftedLaw(double betaV, double betaH, const NeighborCounts &counts, ColorExponents *e, double *weight)
{
    LatticeParams params{};
    params.theta[0] = betaV;
    params.theta[1] = betaH;
    const LatticeExponents x = latticeExponents(LatticeModel{}, params, counts.vertical, counts.horizontal);
    for (int c = 0; c < colorCount; ++c)
        e->exponent[c] = x.exponent[c];
    e->scale = x.scale;
    e->largest = largestExponent(e->exponent);
    return shiftedWeights(e->exponent, e->scale, e->largest, weight);
}

// ln P(color) for color 1..7 as the log-softmax above; NaN for any other.
inline double logColorProbability(double betaV, double betaH, const NeighborCounts &counts, int32_t color)
{
    if (!isColor(color))
        return std::numeric_limits<double>::quiet_NaN();
    ColorExponents e;
    double weight[colorCount];
    const double total = shiftedLaw(betaV, betaH, counts, &e, weight);
    return e.scale * (e.exponent[color - 1] - e.largest) - std::log(total);
}
