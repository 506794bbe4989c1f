// The checks after a CalvettaImage call: an error is the first of the
// help's table the call breaks; a success gives the items of the image row
// by row (or the image of the items), as the plain rule has them, and holds
// no scratch.
#pragma once

#include "fuzz_call.h"

void checkCalvettaImage(const FuzzCall &call, const standin::CallResult &result);

// Whether the call would make an image too large to wait for.
bool tooLargeToFuzz(const FuzzCall &call);

// The pixels of the image the call makes (0 for any other call): its size
// bounds what the call may allocate.
double imagePixels(const FuzzCall &call);
