// P's column for S, made here and filled by a kernel that sees only views:
// Orrimund's kernel or a slice's, both taking (X, S, p, scratch, out).
#pragma once

#include "element_type.h"
#include "host_scratch.h"
#include "mex_api.h"

using ProbabilityKernel = void (*)(const ArrayView &x, const ArrayView &s, const ArrayView &p, Scratch scratch,
                                   double *out);

inline mxArray *probabilityColumnOf(const mxArray *x, const mxArray *s, const mxArray *p, ProbabilityKernel kernel)
{
    const ArrayView rows = viewOf(s);
    mxArray *column = mxCreateDoubleMatrix_700(static_cast<mwSize>(rows.rows), 1, mxREAL);
    kernel(viewOf(x), rows, viewOf(p), hostScratch(), mxGetPr(column));
    return column;
}
