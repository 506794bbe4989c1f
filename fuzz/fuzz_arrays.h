// Host arrays decoded from the fuzzer's bytes, and the harness's own reading
// of an array's elements as doubles.
#pragma once

#include "fuzz_bytes.h"
#include "standin.h"

// One input: a class (every numeric class, char, logical, cell, struct,
// function, unknown), complex and sparse flags, a shape (scalars, vectors up
// to 4096 elements, small matrices, empty shapes with a huge other side,
// sparse arrays with huge sides and few nonzeros) and edge values.
standin::Array takeArray(FuzzBytes &in);

// Element i of a full numeric, char or logical array (real part) as a double.
double elementAsDouble(const mxArray *a, size_t i);

bool isNumericClass(mxClassID cls);
