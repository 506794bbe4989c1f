// The owned items of a field as counted once: each distinct pattern of
// neighbour counts with how many owned items of each color have it. The
// counts do not depend on the weights, so whatever does (the gradient, the
// Hessian, a fit's steps) is a sum over these patterns, not over items.
#pragma once

#include "pattern_terms.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>
#include <vector>

struct FieldCensus {
    std::vector<NeighborCounts> patterns;
    std::vector<int64_t> owned;  // [8 p + color]: owned items of pattern p, color 0 for none of 1..7
    bool interrupted = false;    // the count stopped on the workers' interrupt: the rest is unfinished
};

struct FieldItems {
    int64_t n;
    const double *locations;  // n of each
    const double *colors;
    const uint8_t *owned;     // n flags, nonzero for an owned item; null: all
};

// Counts the n > 0 items; codes (n of them) keeps each item's code
// (count_patterns.h). The same census on any number of threads.
template <typename Code>
FieldCensus takeCensus(const FieldItems &items, Scratch scratch, Code *codes, const Workers &workers = {});

// The census alone, its codes taken from scratch and given back.
FieldCensus takeCensus(const FieldItems &items, Scratch scratch, const Workers &workers = {});

// The gradient and Hessian of the owned items' ln P at the weights; NaN
// where an owned item has no color.
Curvature censusCurvature(double betaV, double betaH, const FieldCensus &census);
