// The one byte format of a fuzz call, as libFuzzer's FuzzedDataProvider reads
// it. Any bytes decode to a call (past their end every field is 0), and
// encoding gives the bytes that decode to the call it was given.
#pragma once

#include "fuzz_description.h"

#include <cstddef>
#include <cstdint>
#include <vector>

CallDescription decodeCall(const uint8_t *data, size_t size);
std::vector<uint8_t> encodeCall(const CallDescription &call);
