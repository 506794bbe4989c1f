// Argument checks the gateways and drivers share. Each stands before a read
// that would otherwise run past the data or misread it. This includes
// mex_api.h: kernels never include it, and see only checked inputs.
#pragma once

#include "mex_api.h"

#include <cmath>
#include <cstdint>

// Whether char arrays are read as their codes or refused.
enum class CharInput { refused, read };

// Ends the call with id and classFailure unless a is numeric, logical or,
// where chars is read, char; then with id and sparseFailure if it is
// sparse, whose data holds only the nonzeros.
inline void requireFullValues(const mxArray *a, CharInput chars, const char *id, const char *classFailure,
                              const char *sparseFailure)
{
    const bool values = mxIsNumeric(a) || mxIsLogical(a) || (chars == CharInput::read && mxIsChar(a));
    if (!values)
        mexErrMsgIdAndTxt(id, classFailure);
    if (mxIsSparse(a))
        mexErrMsgIdAndTxt(id, sparseFailure);
}

// A numeric scalar's value where it is a whole number, 0 or more: the
// 64-bit integer classes read as such, since mxGetScalar would round them
// past 2^53 to a neighbour; every other class holds its value exactly in a
// double, taken up to doubleMost. False for anything else.
inline bool wholeScalarOf(const mxArray *a, double doubleMost, uint64_t *value)
{
    if (mxGetClassID(a) == mxUINT64_CLASS) {
        *value = *static_cast<const uint64_t *>(mxGetData(a));
        return true;
    }
    if (mxGetClassID(a) == mxINT64_CLASS) {
        const int64_t v = *static_cast<const int64_t *>(mxGetData(a));
        *value = static_cast<uint64_t>(v);
        return v >= 0;
    }
    const double v = mxGetScalar(a);
    if (!(v >= 0 && v <= doubleMost) || std::floor(v) != v)
        return false;
    *value = static_cast<uint64_t>(v);
    return true;
}
