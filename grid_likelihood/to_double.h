// The real data of a numeric or logical array of any class, as doubles.
#pragma once

#include "mex_api.h"

#include <cstdint>

// Converts the first count elements of data, stored as class cls.
void convertToDouble(const void *data, mxClassID cls, int64_t count, double *out);
