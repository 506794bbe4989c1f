// Inclusion probabilities proportional to size: pik = n x / sum(x), with the
// units that would reach 1 set to exactly 1 and the rest rescaled to the
// places left, again until none reaches 1. Zero sizes give 0.
#pragma once

#include "scratch.h"

#include <cstdint>

enum class SizesCheck { fine, notANumber, notFinite, negative, tooFewPositive };

// The first failure among x[0..d) for n places, in the order the help lists.
SizesCheck checkSizes(const double *x, int64_t d, int64_t n);

// pik (d) for sizes that passed checkSizes. Returns the number of units set to 1.
int64_t sizeTargets(const double *x, int64_t d, int64_t n, Scratch scratch, double *pik);
