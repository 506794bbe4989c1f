// First-order inclusion probabilities of the conditional Poisson design:
// pi_i = w_i e_{k-1}(w without i) / e_k(w), from the sums of the odds w of the
// free items (design_items.h), in plain doubles where the odds allow (scaled_sums.h),
// else on the extended scale.
#pragma once

#include "design_items.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

// For each free item, pi and 1 - pi, each to a few roundings per item and
// per unit of size, since both come from sums of positive terms alone;
// where items.piSlot is set, into the places it gives, and only there.
// Returns log e_k(w), the log of the design's normalising sum.
double inclusionOfFree(const FreeItems &items, Scratch scratch, double *pi, double *notPi);
// The same on up to workers.threads threads, with the same bits for any count.
// Both sum in plain doubles where the odds allow, else as the next does.
double inclusionOfFree(const FreeItems &items, Scratch scratch, const Workers &workers, double *pi, double *notPi);
// The same on the extended scale alone, one thread: what inclusionOfFree
// falls back on, and what the tests hold its fast form to.
double wideInclusionOfFree(const FreeItems &items, Scratch scratch, double *pi, double *notPi);

// pi for all d items of a checked p (checkDesign), 0 and 1 included.
void inclusionProbabilities(const double *p, int64_t d, int64_t k, Scratch scratch, double *pi);
void inclusionProbabilities(const double *p, int64_t d, int64_t k, Scratch scratch, const Workers &workers, double *pi);
