// Joint inclusion probabilities pi_ij of the conditional Poisson design, d x d
// and column-major, pi_ii = pi_i.
#pragma once

#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

// pikl (d * d, every entry written) for a checked p (checkDesign); pi is
// inclusionProbabilities' result for the same p and k.
void jointInclusion(const double *p, int64_t d, int64_t k, const double *pi, Scratch scratch, double *pikl);
// The same on up to workers.threads threads, with the same bits for any count.
void jointInclusion(const double *p, int64_t d, int64_t k, const double *pi, Scratch scratch, const Workers &workers,
                    double *pikl);
