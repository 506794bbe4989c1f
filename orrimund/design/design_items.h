// The items of a conditional Poisson design as its kernels see them: those
// with p = 0 never drawn, those with p = 1 always, the rest free, drawn by
// their odds p / (1 - p) given the size left after the certain ones.
#pragma once

#include "scratch.h"
#include "wide_number.h"

#include <cstdint>

enum class DesignCheck { fine, notANumber, outOfRange, tooManyCertain, tooFewPossible };

// The first failure among p[0..d) for size k, in the order the help lists.
DesignCheck checkDesign(const double *p, int64_t d, int64_t k);

struct FreeItems {
    int64_t count = 0;
    int64_t size = 0;           // the sample size left for them
    int64_t *index = nullptr;   // their places in p, increasing
    Wide *odds = nullptr;
};

// The free items of a checked p, in scratch; give it back with releaseFree.
FreeItems freeItemsOf(const double *p, int64_t d, int64_t k, Scratch scratch);
void releaseFree(FreeItems &items, Scratch scratch);
