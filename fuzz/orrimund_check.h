// The checks after an Orrimund call: the error it must end with (identifier
// and text), the warnings, the scratch it holds, S against the plain subset
// model and P against the plain product rule.
#pragma once

#include "fuzz_call.h"

void checkOrrimund(const FuzzCall &call, const standin::CallResult &result);

// P of S and p: class and shape; where every p(j) is in [0, 1], zero rows,
// the sum to one and, where no product leaves the normal range, the plain
// rule bit for bit.
void checkSubsetProbabilities(const mxArray *s, const mxArray *p, const mxArray *column);
