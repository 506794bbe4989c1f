// What one call keeps of its own, beyond its arguments: a plain record the
// gateway makes at its start and hands, by pointer, to each step that asks
// the host for more than the arguments. The thread count is asked once,
// by the first piece of work large enough for threads (a call with none
// does not ask); once the host's interrupt flag is seen raised, the call
// stays interrupted, whatever the host does with its flag meanwhile, so
// that a kernel that stopped early never has its output returned.
#pragma once

#include "edge.h"
#include "interrupt_poll.h"
#include "thread_count.h"
#include "worker_threads.h"

#include <cstdint>

struct CallRecord {
    int threads = 0;           // the host's count, once asked
    bool interrupted = false;  // the host's interrupt seen in this call
};

// The latch, as the kernels poll it (Workers::interrupted), on the calling
// thread only.
inline bool interruptedCall(void *record)
{
    CallRecord *call = static_cast<CallRecord *>(record);
#if defined(HOST_HAS_INTERRUPT_FLAG)
    if (!call->interrupted && hostInterruptPending())
        call->interrupted = true;
#endif
    return call->interrupted;
}

// What the kernels of one piece of the call's work (of size work, threadsFor's
// measure) are handed: the call's latch, and the thread count where the work
// is large enough to use it.
inline Workers workersFor(CallRecord *call, int64_t work)
{
    Workers workers;
    if (work >= threadedWorkMinimum) {
        if (call->threads == 0)
            call->threads = hostThreadCount();
        workers.threads = call->threads;
    }
#if defined(HOST_HAS_INTERRUPT_FLAG)
    workers.interrupted = interruptedCall;
    workers.call = call;
#endif
    return workers;
}

// After the kernels, on the calling thread: an interrupt seen ends the call.
// The host's flag is left raised, so that the host, once the error has
// unwound the call, handles the interrupt as it does its own.
inline void endIfInterrupted(CallRecord *call)
{
    if (interruptedCall(call))
        fail(Msg::interrupted);
}
