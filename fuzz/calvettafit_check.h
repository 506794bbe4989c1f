// The checks after a CalvettaFit call: no option name's text is left
// behind; an error is one of the help's table; a success means every
// documented precondition held, no scratch is held, the outputs have their
// shapes, info agrees with itself, and, where the plain model is cheap
// enough, a converged fit is at the model's maximum and a maximum at
// infinity rises along its direction.
#pragma once

#include "fuzz_call.h"

void checkCalvettaFit(const FuzzCall &call, const standin::CallResult &result);

// Whether the call asks for more bootstrap work than a fuzz run can wait for.
bool tooLongToFuzz(const FuzzCall &call);
