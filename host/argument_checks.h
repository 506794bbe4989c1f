// Argument checks the gateways and drivers share. Each stands before a read
// that would otherwise run past the data or misread it. This includes
// mex_api.h: kernels never include it, and see only checked inputs.
#pragma once

#include "mex_api.h"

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
