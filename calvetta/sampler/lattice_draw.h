// One draw of the lattice's Gibbs sampler: an item's colour from its
// conditional given its neighbours' counts, by a uniform u of the
// counter-based generator. The weights are W(c) = exp(e(c)), taken from a
// table where the counts are below 8, and Z their sum in colour order. A
// colour of alpha -Inf has weight 0 and takes no part. Where Z is 0 or
// infinite and every other exponent finite, W(c) = exp(e(c) - max e); where
// it is still out of range (an exponent overflowed), the limit exp(M (e'(c)
// - max e')), e' the exponents with betaV, betaH and the alphas over M =
// max(|betaV|, |betaH|). The colour is the least c with u Z < W(1) + .. +
// W(c), or the last of nonzero weight should rounding leave none. Without
// colour terms and at 7 colours these are CalvettaSample's weights and draws.
#pragma once

#include "cells/lattice_facts.h"

#include <cmath>
#include <cstdint>
#include <limits>

struct DrawWeights {
    LatticeModel model;
    LatticeParams params;
    bool absent[maximumColors];
    double table[maximumColors][8][8];  // W(c) at counts v, h below 8: exp(e(c)), 0 for an absent colour
};

inline void startDrawWeights(const LatticeModel &model, const LatticeParams &params, DrawWeights *w)
{
    w->model = model;
    w->params = params;
    for (int c = 0; c < model.colors; ++c) {
        w->absent[c] = colorAbsent(model, params, c + 1);
        for (int v = 0; v < 8; ++v)
            for (int h = 0; h < 8; ++h)
                w->table[c][v][h] = w->absent[c] ? 0.0 : std::exp(colorExponent(model, params, c + 1, v, h));
    }
}

namespace lattice_draw_detail {

inline bool inRange(double z) { return z > 0.0 && z < std::numeric_limits<double>::infinity(); }

inline double runningSums(const double *weight, int q, double *running)
{
    double sum = 0.0;
    for (int c = 0; c < q; ++c) {
        sum += weight[c];
        running[c] = sum;
    }
    return sum;
}

// The weights at any counts, rescaled or taken to their limit where they must be.
inline void anyWeights(const DrawWeights &w, const int32_t *v, const int32_t *h, double *weight, double *running)
{
    const int q = w.model.colors;
    double e[maximumColors], largest = -std::numeric_limits<double>::infinity();
    bool finite = true;
    for (int c = 0; c < q; ++c) {
        e[c] = colorExponent(w.model, w.params, c + 1, v[c], h[c]);
        weight[c] = w.absent[c] ? 0.0 : (v[c] < 8 && h[c] < 8 ? w.table[c][v[c]][h[c]] : std::exp(e[c]));
        finite = finite && (w.absent[c] || std::isfinite(e[c]));
        if (!w.absent[c])
            largest = std::fmax(largest, e[c]);
    }
    if (inRange(runningSums(weight, q, running)))
        return;
    if (finite) {
        for (int c = 0; c < q; ++c)
            weight[c] = w.absent[c] ? 0.0 : std::exp(e[c] - largest);
        if (inRange(runningSums(weight, q, running)))
            return;
    }
    const double m = std::fmax(std::fabs(w.params.theta[0]), std::fabs(w.params.theta[1]));
    largest = -std::numeric_limits<double>::infinity();
    for (int c = 0; c < q; ++c) {
        e[c] = w.params.theta[0] / m * v[c] + w.params.theta[1] / m * h[c];
        if (w.model.colorTerms)
            e[c] = e[c] + alphaOf(w.model, w.params, c + 1) / m;
        if (!w.absent[c])
            largest = std::fmax(largest, e[c]);
    }
    for (int c = 0; c < q; ++c)
        weight[c] = w.absent[c] ? 0.0 : std::exp(m * (e[c] - largest));
    runningSums(weight, q, running);
}

}  // namespace lattice_draw_detail

// The weights and their running sums (the last is Z) at the counts.
inline void drawWeights(const DrawWeights &w, const int32_t *v, const int32_t *h, double *weight, double *running)
{
    const int q = w.model.colors;
    int32_t large = 0;
    for (int c = 0; c < q; ++c)
        large |= v[c] | h[c];
    if (large < 8) {
        for (int c = 0; c < q; ++c)
            weight[c] = w.table[c][v[c]][h[c]];
        if (lattice_draw_detail::inRange(lattice_draw_detail::runningSums(weight, q, running)))
            return;
    }
    lattice_draw_detail::anyWeights(w, v, h, weight, running);
}

// The least c with u Z < W(1) + .. + W(c): one more than the running sums
// at or below u Z, as they never fall; else the last colour of nonzero weight.
inline uint8_t drawColor(const double *running, const double *weight, int q, double u)
{
    const double target = u * running[q - 1];
    int below = 0;
    for (int c = 0; c < q; ++c)
        below += running[c] <= target;
    if (below < q)
        return static_cast<uint8_t>(below + 1);
    uint8_t last = 0;
    for (int c = 0; c < q; ++c)
        if (weight[c] > 0.0)
            last = static_cast<uint8_t>(c + 1);
    return last;
}
