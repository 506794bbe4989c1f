// The grid color likelihood: P(s) for every item and their product L.
#pragma once

#include "scoring_task.h"

#include "scratch.h"

// Fills probabilities[0..n) and returns L = exp(sum of ln P(s), s in order).
// Reads n locations and n colors; with n = 0 reads nothing and gives 1.
// Scratch comes from scratch, given back before the return.
double colorLikelihood(const ScoringTask &task, Scratch scratch);

// The table where it serves and takes no more scratch than the sort, else
// the sort.
double scoreItemsIndexed(const ScoringTask &task, Scratch scratch);
