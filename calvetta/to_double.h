// The real data of a numeric or logical array of any class, as doubles.
#pragma once

#include "mex_api.h"

#include <cstdint>

// Converts the first count elements of a's real data.
void convertToDouble(const mxArray *a, int64_t count, double *out);
