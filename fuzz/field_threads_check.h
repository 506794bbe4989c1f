// The field model's calls on threads: one in 128 of the calls that succeed,
// chosen by their items' values, is tiled into
// a field large enough for the workers' threads, and that field's outputs
// on one thread and on a number of threads its items choose must be the
// same bits.
#pragma once

#include "fuzz_call.h"

// outputs: how many outputs to ask for (all the gateway gives).
void checkFieldThreads(standin::Gateway gateway, int outputs, const FuzzCall &call,
                       const standin::CallResult &result);
