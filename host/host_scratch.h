// Scratch memory from the host. The host reclaims it if the call ends in an
// error, so callers free it only on the way out of a successful call. This
// includes mex_api.h: gateways and drivers call it, and hand kernels
// hostScratch() (scratch.h), so that no kernel includes mex_api.h.
#pragma once

#include "edge.h"
#include "scratch.h"

#include <cstddef>

// Never null: a refusal ends the call with Korvel:Tessaly:NoMemory and the message.
inline void *takeScratch(size_t bytes, const char *failure)
{
    void *p = mxMalloc(bytes);
    if (!p)
        fail(Msg::noMemory, failure);
    return p;
}

// Gives back what takeScratch took, on the way out of a successful call;
// null is ignored.
inline void releaseScratch(void *p)
{
    mxFree(p);
}

// The two above as the kernels take them.
inline Scratch hostScratch()
{
    return {takeScratch, releaseScratch};
}
