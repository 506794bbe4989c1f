// The tests' builders and readers of host arrays, made over the stand-in
// host's own arrays and the operations every host has.
#pragma once

#include "standin_host.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace standin {

Array makeArray(mxClassID cls, int64_t rows, int64_t cols, bool complex = false);
Array makeDouble(int64_t rows, int64_t cols, const std::vector<double> &values);
Array makeScalar(double value);
Array makeRow(const std::vector<double> &values);
Array makeColumn(const std::vector<double> &values);

template <typename T>
Array makeTyped(mxClassID cls, int64_t rows, int64_t cols, const std::vector<T> &values)
{
    Array a = makeArray(cls, rows, cols);
    if (!values.empty())
        std::memcpy(mxGetData(a.get()), values.data(), values.size() * sizeof(T));
    return a;
}

// A rows x cols array of cls holding values cast to its element type
// (in range for that type: the cast is the C++ one).
Array makeConverted(mxClassID cls, int64_t rows, int64_t cols, const std::vector<double> &values);

template <typename T>
std::vector<T> values(const Array &a)
{
    std::vector<T> out(mxGetNumberOfElements(a.get()));
    if (!out.empty())
        std::memcpy(out.data(), mxGetData(a.get()), out.size() * sizeof(T));
    return out;
}

// Every element of a numeric, char or logical array as a double; NaN for
// each element of any other class.
std::vector<double> asDoubles(const mxArray *a);

// The imaginary part as doubles; null for a real array.
double *imagData(const Array &a);

}  // namespace standin
