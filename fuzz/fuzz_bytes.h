// The fuzzer's bytes read front to back. Past the end every read gives
// zeros, so any prefix of an input is an input too.
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzBytes {
    const uint8_t *data;
    size_t size;
    size_t at;
};

FuzzBytes fuzzBytes(const uint8_t *data, size_t size);
bool bytesLeft(const FuzzBytes &in);
uint8_t takeByte(FuzzBytes &in);
uint16_t takeU16(FuzzBytes &in);
uint64_t takeU64(FuzzBytes &in);
