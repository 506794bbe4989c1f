// The host operations the modules call. Built for a real host this is that
// host's own mex.h; built for the unit tests it is our stand-in host.
// Modules call the 32-bit-size names (_700); on Octave, which has 64-bit sizes
// and no such names, they forward to the plain ones. A shape is set whole,
// with mxSetDimensions: on an N-d array Octave's mxSetM and mxSetN keep the
// dimensions past the second, and the stand-in declares neither, so a
// stand-in build refuses them.
#pragma once

#if defined(MEXAPI_STANDIN)
#include "standin_mex.h"
#else
#include <mex.h>
#if defined(HAVE_OCTAVE)
inline mxArray *mxCreateNumericMatrix_700(mwSize m, mwSize n, mxClassID c, mxComplexity f)
{
    return mxCreateNumericMatrix(m, n, c, f);
}
inline mxArray *mxCreateDoubleMatrix_700(mwSize m, mwSize n, mxComplexity f)
{
    return mxCreateDoubleMatrix(m, n, f);
}
inline int mxSetDimensions_700(mxArray *a, const mwSize *dims, mwSize count)
{
    return mxSetDimensions(a, dims, count);
}
#endif
#endif

#include <cstdint>

// The most elements one array may hold: MATLAB's 32-bit size interface
// (-compatibleArrayDims, which defines MX_COMPAT_32) documents 2^31 - 1, and
// a module must refuse before asking for more; Octave's sizes are 64-bit.
// The stand-in answers as the host it acts as.
inline int64_t hostElementLimit()
{
#if defined(MEXAPI_STANDIN)
    return standinElementLimit();
#elif defined(MX_COMPAT_32)
    return INT32_MAX;
#else
    return INT64_MAX;
#endif
}

// The one symbol a module exports: a DLL export on Windows, with MSVC and
// MinGW alike (PE has no ELF visibility), default visibility elsewhere.
#if defined(_WIN32)
#define MEX_GATEWAY extern "C" __declspec(dllexport) void
#else
#define MEX_GATEWAY extern "C" __attribute__((visibility("default"))) void
#endif
