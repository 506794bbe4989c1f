// The one map from a host class to the C++ type of its elements. Every reader
// of typed data goes through it, so the char width is decided here only.
#pragma once

#include "mex_api.h"

#include <cstddef>
#include <cstdint>

template <typename T>
struct ElementType {
    using type = T;
};

// Calls visit(ElementType<T>{}) for the element type of class cls stored at
// width bytes per element and returns true; returns false, calling nothing,
// for classes without numeric elements (cell, struct, function, unknown).
// Logical is uint8 (0 or 1). Char is an unsigned code of the host's width:
// 1 byte in Octave, 2 in MATLAB.
template <typename Visit>
bool visitElementType(mxClassID cls, size_t width, Visit &&visit)
{
    switch (cls) {
    case mxDOUBLE_CLASS: visit(ElementType<double>{}); return true;
    case mxSINGLE_CLASS: visit(ElementType<float>{}); return true;
    case mxINT8_CLASS: visit(ElementType<int8_t>{}); return true;
    case mxUINT8_CLASS: visit(ElementType<uint8_t>{}); return true;
    case mxINT16_CLASS: visit(ElementType<int16_t>{}); return true;
    case mxUINT16_CLASS: visit(ElementType<uint16_t>{}); return true;
    case mxINT32_CLASS: visit(ElementType<int32_t>{}); return true;
    case mxUINT32_CLASS: visit(ElementType<uint32_t>{}); return true;
    case mxINT64_CLASS: visit(ElementType<int64_t>{}); return true;
    case mxUINT64_CLASS: visit(ElementType<uint64_t>{}); return true;
    case mxLOGICAL_CLASS: visit(ElementType<uint8_t>{}); return true;
    case mxCHAR_CLASS:
        if (width == 1)
            visit(ElementType<uint8_t>{});
        else
            visit(ElementType<uint16_t>{});
        return true;
    default: return false;
    }
}

// Calls visit(ElementType<U>{}) for the unsigned type U of width bytes (1, 2,
// 4 or 8) and returns true; false, calling nothing, for any other width.
// Copies move elements as such units, whatever their class.
template <typename Visit>
bool visitUnit(size_t width, Visit &&visit)
{
    switch (width) {
    case 1: visit(ElementType<uint8_t>{}); return true;
    case 2: visit(ElementType<uint16_t>{}); return true;
    case 4: visit(ElementType<uint32_t>{}); return true;
    case 8: visit(ElementType<uint64_t>{}); return true;
    default: return false;
    }
}

// The same for a host array, by its class and element size.
template <typename Visit>
bool visitElementType(const mxArray *a, Visit &&visit)
{
    return visitElementType(mxGetClassID(a), mxGetElementSize(a), visit);
}

// Calls visit(data) with the array's real data as a const T *, T its
// element type; as above for classes without one.
template <typename Visit>
bool visitElements(const mxArray *a, Visit &&visit)
{
    return visitElementType(a, [&](auto type) {
        visit(static_cast<const typename decltype(type)::type *>(mxGetData(a)));
    });
}
