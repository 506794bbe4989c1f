// The checks after an Orrimund call: the error it must end with (identifier
// and text), the warnings, the scratch it holds, S against the plain subset
// model and P against the plain product rule.
#pragma once

#include "fuzz_call.h"

void checkOrrimund(const FuzzCall &call, const standin::CallResult &result);

// P of S and p: class and shape; bit for bit the module's rule, and the plain
// rule where no partial product leaves the normal range; where every p(j) is
// in [0, 1], zero rows and the sum to one.
void checkSubsetProbabilities(const mxArray *s, const mxArray *p, const mxArray *column);
