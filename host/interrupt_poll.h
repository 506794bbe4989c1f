// The host's interrupt flag, polled by the calling thread only, through the
// call's record (call_record.h), whose latch the kernels get as
// Workers::interrupted. Octave's interrupt handler raises
// octave_interrupt_state (Octave's quit.h) and acts on it only once the call
// returns; MATLAB's utIsInterruptPending is undocumented by MathWorks and
// untested here; elsewhere there is no flag and a call runs to its end.
// Gateway side, like thread_count.h.
#pragma once

#include "mex_api.h"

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
