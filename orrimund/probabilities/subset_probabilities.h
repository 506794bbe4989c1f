// The probability of each row of S: the product over items j = 1..d, in
// increasing order, of p(j) for the items the row holds and 1 - p(j) for the
// others, divided by the total over all rows.
#pragma once

#include "array_view.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

// P into out, one entry for each of the s.rows rows of S, from the first
// column of p (d = p.rows, 0 when p has no columns). S is what the driver
// made of X; p any full numeric or logical array (the gateway has checked
// it). Takes one block of scratch where S has rows. Large calls run on the
// workers' threads with the same bits; on an interrupt P is left unfinished.
void subsetProbabilities(const ArrayView &x, const ArrayView &s, const ArrayView &p, Scratch scratch, double *out,
                         const Workers &workers = {});
