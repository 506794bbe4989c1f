// The checks after a CalvettaSample call: the call and input errors in the
// order of its help, the NoMemory errors in the order scratch is taken,
// colors in colors0's class and shape with colors0's own elements past the
// items, drawn colors in 1..7, no scratch held, and the colors bit for bit
// against the plain model where it is cheap enough.
#pragma once

#include "fuzz_call.h"

// The decoded call as the sampler takes it: four inputs become five, the
// fourth given as both sweeps and seed, so that every field of the format
// reaches both checks; any other count stays as it is.
FuzzCall samplerCall(FuzzCall call);

// Whether the call would draw too long for a fuzz run: sweeps times items
// past a bound.
bool tooLong(const FuzzCall &call);

void checkCalvettaSample(const FuzzCall &call, const standin::CallResult &result);
