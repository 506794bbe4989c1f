// The test side of the stand-in host: make input arrays, run a gateway the way
// the host does, and see what it returned, raised, warned and left allocated.
#pragma once

#include "standin_mex.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The gateway a module defines; each test program links one module.
extern "C" void mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[]);

namespace standin {

// Where the hosts differ on what the modules touch. Octave: char is 1 byte and
// mxSetN sets the second dimension, keeping any further ones (a 2x2x2 array
// after mxSetM 8, mxSetN 1 is 8x1x2). MATLAB: char is 2 bytes and mxSetN makes
// the array two-dimensional. Both store complex data as separate real and
// imaginary blocks (Octave's default, MATLAB's with -compatibleArrayDims).
enum class Host { octave, matlab };

// Arrays made from now on, and every mxSetN, follow this host (default MATLAB,
// whose 2-byte char reaches all four element widths).
void actAs(Host host);

using Array = std::shared_ptr<mxArray>;
using Gateway = void (*)(int, mxArray **, int, const mxArray **);

struct Message {
    std::string id;
    std::string text;
    bool operator==(const Message &o) const { return id == o.id && text == o.text; }
};

struct CallResult {
    std::vector<Array> outputs;  // empty when the call raised an error
    std::optional<Message> error;
    std::vector<Message> warnings;
    size_t scratchHeld = 0;      // blocks still held when the gateway ended
    size_t scratchTaken = 0;     // mxMalloc calls that returned memory
    size_t scratchBytes = 0;     // their sizes added up
    size_t scratchPeak = 0;      // most bytes of scratch held at once
};

// Run a gateway as the host does. The host keeps ownership of the inputs;
// outputs the gateway left in its slots come back, every other array it
// created is reclaimed, and an error discards the outputs.
CallResult call(Gateway gateway, int outputCount, const std::vector<Array> &inputs);

// Make the n-th mxMalloc of each following call return null (0: never).
void failMallocAt(int n);

// Make every array a gateway asks for with more than bytes of data end the
// call as Octave does when it cannot allocate it (0: no limit), so a test can
// see what was asked for without making it.
void limitArrayBytes(size_t bytes);

Array makeArray(mxClassID cls, int64_t rows, int64_t cols, bool complex = false);
// Any number of dimensions; trailing singletons beyond the second are dropped,
// as both hosts do.
Array makeArrayDims(mxClassID cls, const std::vector<int64_t> &dims, bool complex = false);
std::vector<int64_t> dimensions(const mxArray *a);
Array makeSparse(int64_t rows, int64_t cols, int64_t nonzeros);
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

template <typename T>
std::vector<T> values(const Array &a)
{
    std::vector<T> out(mxGetNumberOfElements(a.get()));
    if (!out.empty())
        std::memcpy(out.data(), mxGetData(a.get()), out.size() * sizeof(T));
    return out;
}

// Bytes per element of cls under the host acted as.
size_t elementSizeOf(mxClassID cls);

// Every element of a numeric, char or logical array as a double; NaN for
// each element of any other class.
std::vector<double> asDoubles(const mxArray *a);
// A rows x cols array of cls holding values cast to its element type
// (in range for that type: the cast is the C++ one).
Array makeConverted(mxClassID cls, int64_t rows, int64_t cols, const std::vector<double> &values);
double *imagData(const Array &a);

}  // namespace standin
