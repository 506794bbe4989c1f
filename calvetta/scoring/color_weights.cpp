#include "color_weights.h"

#include "color_law.h"
#include "cells/grid_rounding.h"

#include <cmath>
#include <limits>

namespace {

double weightOf(WeightTable *table, int32_t v, int32_t h, double exponent)
{
    if (v >= 8 || h >= 8)
        return std::exp(exponent);
    const uint64_t bit = uint64_t{1} << (8 * v + h);
    if (!(table->known & bit)) {
        table->weight[v][h] = std::exp(exponent);
        table->known |= bit;
    }
    return table->weight[v][h];
}

// An infinite total would give P = NaN for the likeliest color and 0 for the
// rest of a well-defined distribution, and a total of zero (every weight
// underflowed) NaN for all; subtracting the largest exponent first keeps the
// largest weight at 1 and every other within range.
void rescaleWeights(ColorWeights *weights)
{
    weights->total = shiftedWeights(weights->exponent, 1.0, largestExponent(weights->exponent), weights->weight);
}

}  // namespace

void startWeightTable(WeightTable *table, double betaV, double betaH)
{
    table->betaV = betaV;
    table->betaH = betaH;
    table->known = 0;
}

void weighColors(WeightTable *table, const NeighborCounts *counts, ColorWeights *weights)
{
    double *exponent = weights->exponent;
    weights->total = 0.0;
    for (int c = 0; c < colorCount; ++c) {
        const int32_t v = counts->vertical[c], h = counts->horizontal[c];
        exponent[c] = colorExponent(table->betaV, table->betaH, v, h);
        weights->weight[c] = weightOf(table, v, h, exponent[c]);
        weights->total += weights->weight[c];
    }
    // Only a total out of range changes anything: every other result keeps
    // the plain IEEE arithmetic bit for bit, NaN and infinite weights included.
    const bool outOfRange = weights->total == std::numeric_limits<double>::infinity() || weights->total == 0.0;
    if (outOfRange && allFinite(exponent))
        rescaleWeights(weights);
}

// The own weight alone is taken again: the others keep their bits, and so
// does the P of every item whose weight did not underflow.
double colorProbability(const ColorWeights *weights, int32_t color)
{
    if (!isColor(color))
        return std::numeric_limits<double>::quiet_NaN();
    const double probability = weights->weight[color - 1] / weights->total;
    const bool totalInRange = weights->total > 0.0 && weights->total < std::numeric_limits<double>::infinity();
    if (weights->weight[color - 1] != 0.0 || !totalInRange || !std::isfinite(weights->exponent[color - 1]))
        return probability;
    double shifted[colorCount];
    const double total = shiftedWeights(weights->exponent, 1.0, largestExponent(weights->exponent), shifted);
    return shifted[color - 1] / total;
}

void fillWeightTable(WeightTable *table)
{
    for (int v = 0; v < 8; ++v)
        for (int h = 0; h < 8; ++h)
            weightOf(table, v, h, colorExponent(table->betaV, table->betaH, v, h));
}
