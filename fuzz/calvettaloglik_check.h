// The checks after a CalvettaLogLik call: the call and input errors in the
// order of its help, the NoMemory errors in the order scratch is taken,
// ll, g and H in class and shape, no scratch held, and ll bit for bit, g
// and H to rounding, against the plain model where it is cheap enough; ll
// finite and the exact sum of ln P (long double) to its rounding wherever
// that sum is within range.
#pragma once

#include "fuzz_call.h"

#include <optional>

void checkCalvettaLogLik(const FuzzCall &call, const standin::CallResult &result);
