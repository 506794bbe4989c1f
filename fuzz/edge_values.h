// Values where the modules' rounding, range checks and arithmetic change
// behaviour: NaN, infinities, -0.0, the neighbourhoods of -2^31 and 2^31, halves,
// color and item numbers around their ranges, weights that overflow exp,
// and probabilities at and beyond 0 and 1.
#pragma once

#include <cstddef>

size_t edgeValueCount();
double edgeValue(size_t index);  // index < edgeValueCount()
