/*
 * Takes memory with mxMalloc and raises an error on null.
 */
#include "grid_scratch.h"

#include "mex_api.h"

void *takeGridScratch(size_t bytes, const char *failure)
{
    void *p = mxMalloc(bytes);
    if (!p)
        mexErrMsgIdAndTxt("Korvel:Tessaly:NoMemory", failure);
    return p;
}
