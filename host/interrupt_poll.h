// The host's interrupt flag, polled by the calling thread only (kernels get
// it as Workers::interrupted). Octave's interrupt handler raises
// octave_interrupt_state (Octave's quit.h) and acts on it only once the call
// returns; MATLAB's utIsInterruptPending is undocumented by MathWorks and
// untested here; elsewhere there is no flag and a call runs to its end.
// Gateway side, like thread_count.h.
#pragma once

#include "mex_api.h"
#include "worker_threads.h"

#if defined(MEXAPI_STANDIN)
inline bool hostInterruptPending() { return standinInterruptPending(); }
#define HOST_HAS_INTERRUPT_FLAG 1
#elif defined(HAVE_OCTAVE)
#include <quit.h>
inline bool hostInterruptPending() { return octave_interrupt_state > 0; }
#define HOST_HAS_INTERRUPT_FLAG 1
#elif defined(MATLAB_MEX_FILE)
extern "C" bool utIsInterruptPending(void);
inline bool hostInterruptPending() { return utIsInterruptPending(); }
#define HOST_HAS_INTERRUPT_FLAG 1
#endif

#include "thread_count.h"

// Once seen, an interrupt stays seen for the rest of the call, whatever the
// host does with its flag meanwhile: a kernel that stopped early must not
// have its output returned.
inline bool &interruptSeen()
{
    static bool seen = false;
    return seen;
}

inline bool interruptLatched()
{
#if defined(HOST_HAS_INTERRUPT_FLAG)
    if (!interruptSeen() && hostInterruptPending())
        interruptSeen() = true;
#endif
    return interruptSeen();
}

// What a call of `work` (threadsFor's measure) hands its kernels: the host's
// flag, and its thread count where the work is large enough to use it, so
// that a small call does not ask (CallThreadCount's one rule).
inline Workers hostWorkers(int64_t work)
{
    const int threads = CallThreadCount().forWork(work);
    interruptSeen() = false;
#if defined(HOST_HAS_INTERRUPT_FLAG)
    return {threads, interruptLatched};
#else
    return {threads, nullptr};
#endif
}

// After the kernels, on the calling thread: an interrupt seen ends the call.
// The host's flag is left raised, so that the host, once the error has
// unwound the call, handles the interrupt as it does its own.
inline void endIfInterrupted(const Workers &workers)
{
    if (workers.interrupted && workers.interrupted())
        mexErrMsgIdAndTxt("Korvel:Tessaly:Interrupted", "The call was interrupted.");
}
