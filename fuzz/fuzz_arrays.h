// Host arrays made from their descriptions, and the harness's own reading
// of an array's elements as doubles.
#pragma once

#include "fuzz_description.h"

// Made under the host acted as: char is 1 byte in Octave, 2 in MATLAB.
standin::Array makeInput(const ArrayDescription &described);

// Element i of a full numeric, char or logical array (real part) as a double.
double elementAsDouble(const mxArray *a, size_t i);

bool isNumericClass(mxClassID cls);
