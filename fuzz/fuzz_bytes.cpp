/*
 * Moves a cursor over a borrowed buffer and builds wider numbers low byte first, whatever the
 * machine's own order.
 */
#include "fuzz_bytes.h"

FuzzBytes fuzzBytes(const uint8_t *data, size_t size) { return {data, size, 0}; }

bool bytesLeft(const FuzzBytes &in) { return in.at < in.size; }

uint8_t takeByte(FuzzBytes &in) { return in.at < in.size ? in.data[in.at++] : 0; }

uint16_t takeU16(FuzzBytes &in)
{
    // Taken in its own statement because the operands of | have no fixed order of evaluation.
    const uint16_t low = takeByte(in);
    return static_cast<uint16_t>(low | takeByte(in) << 8);
}

uint64_t takeU64(FuzzBytes &in)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(takeByte(in)) << (8 * i);
    return v;
}
