// From one item's neighbour counts to the weight of each color, their total
// and the item's probability.
#pragma once

#include "cells/grid_rounding.h"
#include "field_model.h"

#include <cstdint>
#include <limits>

// exp(betaV * v + betaH * h) for the small counts nearly every item has,
// each taken once per call: the same value a fresh exp would give.
struct WeightTable {
    double betaV;
    double betaH;
    double weight[8][8];
    uint64_t known;  // bit 8 * v + h: weight[v][h] is filled
};

// W(c) for c = 1..7 and their total Z, summed in that order, with the
// exponents they came from.
struct ColorWeights {
    double weight[colorCount];
    double total;
    double exponent[colorCount];
};

void startWeightTable(WeightTable *table, double betaV, double betaH);
void weighColors(WeightTable *table, const NeighborCounts *counts, ColorWeights *weights);

// Takes every weight of the table at once, for packedProbability.
void fillWeightTable(WeightTable *table);

// P(s) from counts below 8 packed a color to a byte, byte c - 1 holding
// 8 V(c) + H(c), with a filled table: the bits weighColors and
// colorProbability give, with no counts to unpack nor weights to store.
// False where the total is out of range, so that weighColors rescales, or
// where the own weight is 0, so that colorProbability sees whether it underflowed.
// Inline, and with no fallback of its own, it stays a few instructions in a loop.
inline bool packedProbability(const WeightTable *table, uint64_t packed, int32_t color, double *probability)
{
    const double *weight = &table->weight[0][0];
    double total = 0.0;
    for (int c = 0; c < colorCount; ++c)
        total += weight[(packed >> (8 * c)) & 63];
    if (total == std::numeric_limits<double>::infinity() || total == 0.0)
        return false;
    if (!isColor(color)) {
        *probability = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    const double own = weight[(packed >> (8 * (color - 1))) & 63];
    *probability = own / total;
    return own != 0.0;
}

// P(s) for an item of the given rounded color; NaN when it is not 1..7,
// since there is no weight to look up. Where the item's own weight
// underflowed to 0 though its exponent and the total are finite, P is taken
// with the largest exponent out, as weighColors takes every weight where the
// total is out of range; every P that is not 0 is W(color) / Z.
double colorProbability(const ColorWeights *weights, int32_t color);
