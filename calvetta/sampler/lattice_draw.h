// One draw of the lattice's Gibbs sampler: an item's colour from its
// conditional given its neighbours' counts, by a uniform u of the
// counter-based generator. The weights are W(c) = exp(e(c)), taken from a
// table where the counts are below 8, and Z their sum in colour order (a
// colour of alpha -Inf has weight 0). Where Z is not between the least
// normal number and infinity (the weights lost their precision, or
// overflowed, or underflowed to nothing) they are the law with the largest
// exponent out, or its limit (lattice_facts.h). The colour is the least c
// with u Z < W(1) + .. + W(c), or the last of nonzero weight should rounding
// leave none. Without colour terms and at 7 colours these are
// CalvettaSample's weights and draws.
#pragma once

#include "field_model.h"

#include <cmath>
#include <cstdint>
#include <limits>

struct DrawWeights {
    LatticeModel model;
    LatticeParams params;
    double table[maximumColors][8][8];  // W(c) at counts v, h below 8: exp(e(c))
};

inline void startDrawWeights(const LatticeModel &model, const LatticeParams &params, DrawWeights *w)
{
    w->model = model;
    w->params = params;
    for (int c = 0; c < model.colors; ++c)
        for (int v = 0; v < 8; ++v)
            for (int h = 0; h < 8; ++h)
                w->table[c][v][h] = std::exp(colorExponent(model, params, c + 1, v, h));
}

namespace lattice_draw_detail {

// Each weight then errs by at most 2^-1075, its share by at most 2^-53, the
// resolution of u.
inline bool usable(double total)
{
    return total >= std::numeric_limits<double>::min() && total < std::numeric_limits<double>::infinity();
}

inline double runningSums(const double *weight, int q, double *running)
{
    double sum = 0.0;
    for (int c = 0; c < q; ++c) {
        sum += weight[c];
        running[c] = sum;
    }
    return sum;
}

}  // namespace lattice_draw_detail

// The weights and their running sums (the last is Z) at the counts.
inline void drawWeights(const DrawWeights &w, const int32_t *v, const int32_t *h, double *weight, double *running)
{
    const int q = w.model.colors;
    int32_t large = 0;
    for (int c = 0; c < q; ++c)
        large |= v[c] | h[c];
    for (int c = 0; c < q; ++c)
        weight[c] = large < 8 ? w.table[c][v[c]][h[c]] : std::exp(colorExponent(w.model, w.params, c + 1, v[c], h[c]));
    if (lattice_draw_detail::usable(lattice_draw_detail::runningSums(weight, q, running)))
        return;
    const LatticeExponents e = latticeExponents(w.model, w.params, v, h);
    shiftedWeights(e.exponent, q, e.scale, largestExponent(e.exponent, q), weight);
    lattice_draw_detail::runningSums(weight, q, running);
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
