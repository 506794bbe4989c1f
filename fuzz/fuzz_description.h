// What the fuzzer's bytes describe, before any array is made: the host, the
// output count, the mxMalloc call to refuse and each input. The seed tables
// are written in these terms and encoded by the same code that decodes.
#pragma once

#include "standin.h"

#include <cstdint>
#include <vector>

// An explicit element value. small: n - 2 (colors and items around their
// ranges); byte: n; edge: edgeValue(n); raw: the bits of n, as the class
// takes them (a double, the low 32 bits as a single, cast for integers).
enum class ValueKind : uint8_t { small, byte, edge, raw };

struct ValueDescription {
    ValueKind kind;
    uint64_t n;
    bool operator==(const ValueDescription &o) const { return kind == o.kind && n == o.n; }
};

// How the dimensions are drawn: a scalar; vectors up to 32 or 4096 elements;
// matrices up to 5 x 5; an empty side beside one of the huge sides; 3 to 5
// dimensions of 0..4; a sparse matrix with one huge side.
enum class ShapeKind : uint8_t { scalar, row, column, matrix, longRow, longColumn, emptyWide, nd, sparse };

// Elements past the explicit ones: 1, 2, 3, ...; the explicit values again;
// -1..7 over and over; all 0.5.
enum class Fill : uint8_t { count, repeat, colors, halves };

struct ArrayDescription {
    mxClassID cls = mxDOUBLE_CLASS;
    bool complex = false;
    Fill fill = Fill::count;
    ShapeKind shape = ShapeKind::scalar;
    std::vector<int64_t> dims{1, 1};
    int64_t nonzeros = 0;           // sparse only
    std::vector<ValueDescription> values;  // at most 32, and no more than the elements
    uint64_t imaginary = 0;         // complex only: edgeValue of every imaginary element
    bool operator==(const ArrayDescription &o) const;
};

struct CallDescription {
    standin::Host host = standin::Host::matlab;
    int outputCount = 1;
    int failingMalloc = 0;  // 0: none
    std::vector<ArrayDescription> inputs;
    bool operator==(const CallDescription &o) const
    {
        return host == o.host && outputCount == o.outputCount && failingMalloc == o.failingMalloc &&
               inputs == o.inputs;
    }
};

inline bool ArrayDescription::operator==(const ArrayDescription &o) const
{
    return cls == o.cls && complex == o.complex && fill == o.fill && shape == o.shape && dims == o.dims &&
           nonzeros == o.nonzeros && values == o.values && imaginary == o.imaginary;
}
