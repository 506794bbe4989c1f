// The facts of Calvetta's model, each written once: the grid's width, the
// colours, an item's neighbour counts, and the colour law's exponent, which
// every way of scoring, counting, fitting and sampling takes from here.
// Plain C++: kernels include it.
#pragma once

#include <cstdint>

// Cells are numbered row by row, gridWidth to a row: cell x lies in row
// ceil(x / gridWidth), its vertical neighbours gridWidth cells apart.
constexpr int gridWidth = 4;

// The colours are 1..colorCount; any other counts as no colour.
constexpr int colorCount = 7;

inline bool isColor(int32_t color) { return color >= 1 && color <= colorCount; }

// Neighbours of one item by colour, index colour - 1.
struct NeighborCounts {
    int32_t vertical[colorCount];
    int32_t horizontal[colorCount];
};

// The colour law: an item of colour c with neighbour counts V(c), H(c) has
// weight exp(e(c)), e(c) = betaV V(c) + betaH H(c), and P(c) its weight's
// share of the colours' total.
inline double colorExponent(double betaV, double betaH, int32_t vertical, int32_t horizontal)
{
    return betaV * vertical + betaH * horizontal;
}
