// A host array as the kernels see it: decoded once by a gateway or driver
// (viewOf in element_type.h) into plain fields. Plain C++, like
// element_class.h: kernels read arrays through this, never through mex_api.h.
#pragma once

#include "element_class.h"

#include <cstddef>
#include <cstdint>

struct ArrayView {
    const void *data = nullptr;  // the real elements, column-major
    int64_t count = 0;           // elements
    ElementClass cls = ElementClass::none;
    size_t width = 0;            // bytes per element
    int64_t rows = 0;            // the first dimension
    int64_t cols = 0;            // the product of the others
};

// Calls visit(data) with the view's data as a const T *, T its element type,
// and returns true; false, calling nothing, for a class without one.
template <typename Visit>
bool visitElements(const ArrayView &a, Visit &&visit)
{
    return visitElementType(a.cls, a.width, [&](auto type) {
        visit(static_cast<const typename decltype(type)::type *>(a.data));
    });
}
