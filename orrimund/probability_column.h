// P's column for S, made here and filled by a kernel that sees only views:
// Orrimund's kernel or a slice's, any callable taking (X, S, p, scratch,
// out, workers). Uninitialised, since the kernels write every row.
#pragma once

#include "element_type.h"
#include "host_scratch.h"
#include "mex_api.h"
#include "worker_threads.h"

#include "huge_pages.h"

template <typename Kernel>
mxArray *probabilityColumnOf(const mxArray *x, const mxArray *s, const mxArray *p, Kernel kernel,
                             const Workers &workers)
{
    const ArrayView rows = viewOf(s);
    mxArray *column = mxCreateUninitNumericMatrix(static_cast<size_t>(rows.rows), 1, mxDOUBLE_CLASS, mxREAL);
    adviseHugePages(mxGetPr(column), static_cast<size_t>(rows.rows) * sizeof(double));
    kernel(viewOf(x), rows, viewOf(p), hostScratch(), mxGetPr(column), workers);
    return column;
}
