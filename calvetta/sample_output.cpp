/*
 * Builds the sampler's output array from colors0, then overwrites its first n elements; copyColors
 * comes first, as putColors writes in the class the copy already has.
 */
#include "sample_output.h"

#include "element_type.h"
#include "to_double.h"

#include <cstring>
#include <type_traits>

mxArray *copyColors(const mxArray *colors0)
{
    const bool logical = mxIsLogical(colors0);
    const mxClassID cls = logical ? mxDOUBLE_CLASS : mxGetClassID(colors0);
    const int64_t count = static_cast<int64_t>(mxGetNumberOfElements(colors0));
    // Made as one column and then reshaped, which keeps the element count: 2x3x4 starts as 24x1.
    mxArray *copy = mxCreateNumericMatrix_700(static_cast<mwSize>(count), 1, cls, mxREAL);
    mxSetDimensions_700(copy, mxGetDimensions(colors0), mxGetNumberOfDimensions(colors0));
    // Logical elements are converted, being narrower than doubles; other classes are copied as
    // bytes, skipping memcpy when empty.
    if (logical)
        convertToDouble(colors0, count, mxGetPr(copy));
    else if (count > 0)
        std::memcpy(mxGetData(copy), mxGetData(colors0), static_cast<size_t>(count) * mxGetElementSize(colors0));
    return copy;
}

void putColors(mxArray *colors, int64_t n, const uint8_t *drawn)
{
    visitElementType(colors, [&](auto type) {
        using T = typename decltype(type)::type;
        T *out = static_cast<T *>(mxGetData(colors));
        for (int64_t i = 0; i < n; ++i)
            out[i] = static_cast<T>(drawn[i]);
    });
}
