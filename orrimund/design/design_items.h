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
    // Where set, the pi and 1 - pi of item f go to place piSlot[f] of the
    // kernels' outputs, and nowhere where it is negative: tied items have
    // tied pi, so one of them is enough. Null: item f to place f.
    const int64_t *piSlot = nullptr;
};

// Where item f's pi goes, or -1 for nowhere.
inline int64_t piSlotOf(const FreeItems &items, int64_t f) { return items.piSlot ? items.piSlot[f] : f; }

// The free items of a checked p, in scratch; give it back with releaseFree.
FreeItems freeItemsOf(const double *p, int64_t d, int64_t k, Scratch scratch);
void releaseFree(FreeItems &items, Scratch scratch);
