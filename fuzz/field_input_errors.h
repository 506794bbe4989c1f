// The first of the field's input errors (params, locations, colors) that a
// call breaks, as every function of the field model checks them: the one
// model of those checks that each field function's fuzz check reads.
#pragma once

#include "fuzz_call.h"

#include <optional>

// None with no items.
std::optional<standin::Message> fieldInputError(const FuzzCall &call, size_t n);
