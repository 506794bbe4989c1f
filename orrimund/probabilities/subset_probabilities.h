// The probability of each row of S: the product over items j = 1..d, in
// increasing order, of p(j) for the items the row holds and 1 - p(j) for the
// others, divided by the total over all rows.
#pragma once

#include "mex_api.h"

#include <cstdint>

// P, a c x 1 double column for the c rows of S, from the first column of p
// (d = row count of p, 0 when p has no columns). S is what the driver
// returned for X; p any full numeric or logical array (the gateway has
// checked it).
mxArray *subsetProbabilities(const mxArray *x, const mxArray *s, const mxArray *p);
