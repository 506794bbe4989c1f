// The checks after a Calvetta call: the call message without identifier,
// the BadInput and NoMemory errors in their order, L and P in class and
// shape, no scratch held, and L and P against the plain 7 n n model bit for
// bit wherever the model is cheap enough to run.
#pragma once

#include "fuzz_call.h"

void checkCalvetta(const FuzzCall &call, const standin::CallResult &result);
