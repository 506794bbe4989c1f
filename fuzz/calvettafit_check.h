// The checks after a CalvettaFit call: no option name's text is left
// behind; an error is one of the help's table; a success means every
// documented precondition held, no scratch is held, the outputs have their
// shapes, info agrees with itself, and, where the plain model is cheap
// enough, a converged fit is at the model's maximum, a maximum at infinity
// rises along its direction, and info.ll is CalvettaLogLik's ll, finite
// wherever the exact ll is within range.
#pragma once

#include "fuzz_call.h"

void checkCalvettaFit(const FuzzCall &call, const standin::CallResult &result);

// Whether the call asks for more bootstrap work than a fuzz run can wait for.
bool tooLongToFuzz(const FuzzCall &call);
