// Draws of the conditional Poisson design by its sequential method
// (draw_chances.h): the draws walk the free items together, a group of
// blocks at a time, so that each block's chances are made once for all of
// them, the blocks of a group at once and the draws of a group on the
// threads. The generator is counter-based (counter_random.h): draw t takes
// its uniform for free item f from the block randomBlock(seed, t, f / 2),
// words 0 and 1 for even f and 2 and 3 for odd, so that no draw depends on
// another, on the grouping or on the thread that makes it.
#pragma once

#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

// m draws for a checked p (checkDesign) and size k, draw t in row t of the
// m x k column-major out as k increasing item numbers counted from 1. False
// when pollInterrupt(workers) answered true; out is then unfinished.
bool drawDesign(const double *p, int64_t d, int64_t k, int64_t m, uint64_t seed, Scratch scratch,
                const Workers &workers, double *out);
