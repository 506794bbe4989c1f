// The grid color likelihood: P(s) for every item and their product L.
#pragma once

#include "scoring_task.h"

// Fills probabilities[0..n) and returns L = exp(sum of ln P(s), s in order).
// Reads n locations and n colors; with n = 0 reads nothing and gives 1.
double colorLikelihood(const ScoringTask &task);

// The table where it serves and takes no more scratch than the sort, else
// the sort.
double scoreItemsIndexed(const ScoringTask &task);
