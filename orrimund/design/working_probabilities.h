// The working probabilities of a conditional Poisson design: p whose design
// has the inclusion probabilities asked for, scaled to sum(p) = k.
#pragma once

#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

enum class WorkingResult { fine, reachesOne, notConverged };

// Whether sum(pik) is k to within 1e-9 k.
bool sumsToSize(const double *pik, int64_t d, int64_t k);

// p (d) for a pik that passed checkDesign and sumsToSize. The free items'
// targets are pik * (k - c) / (their sum), c the items with pik = 1; an
// item with pik 0 or 1 keeps it, and equal pik get equal p. reachesOne: a
// target came to 1 or more.
WorkingResult workingProbabilities(const double *pik, int64_t d, int64_t k, Scratch scratch, double *p);
// The same with each pi on up to workers.threads threads: the same bits for any count.
WorkingResult workingProbabilities(const double *pik, int64_t d, int64_t k, Scratch scratch, const Workers &workers,
                                   double *p);
