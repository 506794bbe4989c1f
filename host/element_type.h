// The host's arrays in our plain terms: the one map from a host class to
// ours (element_class.h), the visitors over a host array's elements, and
// the decoding of an array into the view the kernels take. This includes
// mex_api.h, so only gateways, drivers and the test side include it; kernels
// take array_view.h instead and never include mex_api.h.
#pragma once

#include "array_view.h"
#include "element_class.h"
#include "mex_api.h"

#include <cstddef>
#include <cstdint>

inline ElementClass elementClassOf(mxClassID cls)
{
    switch (cls) {
    case mxDOUBLE_CLASS: return ElementClass::float64;
    case mxSINGLE_CLASS: return ElementClass::float32;
    case mxINT8_CLASS: return ElementClass::int8;
    case mxUINT8_CLASS: return ElementClass::uint8;
    case mxINT16_CLASS: return ElementClass::int16;
    case mxUINT16_CLASS: return ElementClass::uint16;
    case mxINT32_CLASS: return ElementClass::int32;
    case mxUINT32_CLASS: return ElementClass::uint32;
    case mxINT64_CLASS: return ElementClass::int64;
    case mxUINT64_CLASS: return ElementClass::uint64;
    case mxLOGICAL_CLASS: return ElementClass::logical;
    case mxCHAR_CLASS: return ElementClass::character;
    default: return ElementClass::none;
    }
}

// visitElementType of element_class.h for a host class.
template <typename Visit>
bool visitElementType(mxClassID cls, size_t width, Visit &&visit)
{
    return visitElementType(elementClassOf(cls), width, visit);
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

// The sizes read into 64-bit integers, so nothing wraps on either host.
inline ArrayView viewOf(const mxArray *a)
{
    ArrayView v;
    v.data = mxGetData(a);
    v.count = static_cast<int64_t>(mxGetNumberOfElements(a));
    v.cls = elementClassOf(mxGetClassID(a));
    v.width = mxGetElementSize(a);
    v.rows = static_cast<int64_t>(mxGetM(a));
    v.cols = static_cast<int64_t>(mxGetN(a));
    return v;
}
