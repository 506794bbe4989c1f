// pi and pi_ij of listed units of a conditional Poisson design, in the order
// listed (repeats allowed), without its d x d matrix: pik(r) = pi of unit
// units[r], pikl(r, s) = pi_ij of units[r] and units[s] (pair_design.h).
#pragma once

#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

// For a p that passed checkDesign and units in 0..d-1; pikl (count x count,
// column-major) may be null. False where workers.interrupted answered true.
bool listedInclusion(const double *p, int64_t d, int64_t k, const int64_t *units, int64_t count, Scratch scratch,
                     const Workers &workers, double *pik, double *pikl);
