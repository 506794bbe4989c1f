// The sampler's result in colors0's terms: its size and, but for logical
// (which holds no color past 1), its class; real, as Calvetta reads only the
// real part. Elements past the n items are colors0's own.
#pragma once

#include "mex_api.h"

#include <cstdint>

// colors0, numeric or logical, copied in the result's class.
mxArray *copyColors(const mxArray *colors0);

// Writes the n drawn colors into the copy's first n elements.
void putColors(mxArray *colors, int64_t n, const uint8_t *drawn);
