// How many threads a large call may use, by the host's own setting: MATLAB's
// maxNumCompThreads (1 in a pool's workers), asked on the calling thread;
// in Octave and the stand-in the OMP_NUM_THREADS variable that Octave's
// multithreaded libraries read; else the number of cores. Gateway side: it
// may call the host. A call asks once, through its record (call_record.h).
#pragma once

#include "mex_api.h"

#include <cstdlib>
#include <thread>

// The cores, or 1 where the system does not say.
inline int coreCount()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

#if defined(MEXAPI_STANDIN) || defined(HAVE_OCTAVE)
// A whole number from 1 up, as OpenMP reads it (the first of a list); else the cores.
inline int hostThreadCount()
{
    const char *setting = std::getenv("OMP_NUM_THREADS");
    if (!setting)
        return coreCount();
    char *end = nullptr;
    const long threads = std::strtol(setting, &end, 10);
    if (end == setting || threads < 1)
        return coreCount();
    return threads > 1024 ? 1024 : static_cast<int>(threads);
}
#elif defined(MATLAB_MEX_FILE)
// MATLAB's own count; its answer is a double scalar. Untested here: we have no MATLAB.
inline int hostThreadCount()
{
    mxArray *answer = nullptr;
    if (mexCallMATLAB(1, &answer, 0, nullptr, "maxNumCompThreads") != 0 || !answer)
        return coreCount();
    const double threads = mxGetScalar(answer);
    mxDestroyArray(answer);
    return threads >= 1 && threads <= 1024 ? static_cast<int>(threads) : coreCount();
}
#else
inline int hostThreadCount() { return coreCount(); }
#endif
