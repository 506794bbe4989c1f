// The classes of elements the kernels read, in our own terms, and the one map
// from such a class to the C++ type of its elements. Plain C++: kernels
// include this and array_view.h and scratch.h, never mex_api.h or a header
// that includes it; element_type.h maps the host's classes onto these.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ElementClass {
    none,  // cell, struct, function, unknown: no numeric elements
    float64,
    float32,
    int8,
    uint8,
    int16,
    uint16,
    int32,
    uint32,
    int64,
    uint64,
    logical,
    character,
};

template <typename T>
struct ElementType {
    using type = T;
};

// Calls visit(ElementType<T>{}) for the element type of class cls stored at
// width bytes per element and returns true; returns false, calling nothing,
// for ElementClass::none. Logical is uint8 (0 or 1). Char is an unsigned
// code of the host's width: 1 byte in Octave, 2 in MATLAB.
template <typename Visit>
bool visitElementType(ElementClass cls, size_t width, Visit &&visit)
{
    switch (cls) {
    case ElementClass::float64: visit(ElementType<double>{}); return true;
    case ElementClass::float32: visit(ElementType<float>{}); return true;
    case ElementClass::int8: visit(ElementType<int8_t>{}); return true;
    case ElementClass::uint8: visit(ElementType<uint8_t>{}); return true;
    case ElementClass::int16: visit(ElementType<int16_t>{}); return true;
    case ElementClass::uint16: visit(ElementType<uint16_t>{}); return true;
    case ElementClass::int32: visit(ElementType<int32_t>{}); return true;
    case ElementClass::uint32: visit(ElementType<uint32_t>{}); return true;
    case ElementClass::int64: visit(ElementType<int64_t>{}); return true;
    case ElementClass::uint64: visit(ElementType<uint64_t>{}); return true;
    case ElementClass::logical: visit(ElementType<uint8_t>{}); return true;
    case ElementClass::character:
        if (width == 1)
            visit(ElementType<uint8_t>{});
        else
            visit(ElementType<uint16_t>{});
        return true;
    case ElementClass::none: break;
    }
    return false;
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
