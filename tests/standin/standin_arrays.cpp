/*
 * Builds host arrays by filling zeroed storage in column order and reads them back as doubles,
 * with visitElementType choosing the C++ element type at run time wherever the class is not fixed.
 */
#include "standin_arrays.h"

#include "element_type.h"

#include <cmath>

namespace standin {

Array makeArray(mxClassID cls, int64_t rows, int64_t cols, bool complex)
{
    return makeArrayDims(cls, {rows, cols}, complex);
}

// v may hold at most rows * cols values, since the copy is not bounded by the array; a shorter v
// leaves the tail zero.
Array makeDouble(int64_t rows, int64_t cols, const std::vector<double> &v)
{
    return makeTyped<double>(mxDOUBLE_CLASS, rows, cols, v);
}
Array makeScalar(double value) { return makeDouble(1, 1, {value}); }
Array makeRow(const std::vector<double> &v) { return makeDouble(1, v.size(), v); }
Array makeColumn(const std::vector<double> &v) { return makeDouble(v.size(), 1, v); }

Array makeConverted(mxClassID cls, int64_t rows, int64_t cols, const std::vector<double> &values)
{
    Array a = makeArray(cls, rows, cols);
    auto *data = static_cast<unsigned char *>(mxGetData(a.get()));
    visitElementType(a.get(), [&](auto type) {
        using T = typename decltype(type)::type;
        for (size_t i = 0; i < values.size(); ++i) {
            // Fractions truncate toward zero: 2.7 is stored as 2 in an int32 array.
            const T value = static_cast<T>(values[i]);
            std::memcpy(data + i * sizeof value, &value, sizeof value);
        }
    });
    return a;
}

std::vector<double> asDoubles(const mxArray *a)
{
    std::vector<double> out(mxGetNumberOfElements(a), std::nan(""));
    const auto *data = static_cast<const unsigned char *>(mxGetData(a));
    visitElementType(a, [&](auto type) {
        using T = typename decltype(type)::type;
        for (size_t i = 0; i < out.size(); ++i) {
            T value;
            std::memcpy(&value, data + i * sizeof value, sizeof value);
            // 64-bit integers beyond 2^53 may round: 2^53 + 1 reads back as 2^53.
            out[i] = static_cast<double>(value);
        }
    });
    return out;
}

// The cast converts nothing, so a must be of class double.
double *imagData(const Array &a) { return static_cast<double *>(mxGetImagData(a.get())); }

}  // namespace standin
