// ln P(s) for the few distinct values P takes on a grid: a log costs most
// of a pass over P, a hit in this table a few instructions, and a hit is
// exact, since the same bits give the same logarithm.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

struct LogMemo {
    uint64_t bits[4096];
    double log[4096];
    int shift;  // 64 minus the bits of a slot's number: fewer slots for fewer items
};

// Every slot starts as P = 1, whose logarithm is +0: no slot is ever empty.
inline void startLogMemo(LogMemo *memo, int64_t n)
{
    int bits = 1;
    while (bits < 12 && (int64_t{1} << bits) < n)
        ++bits;
    memo->shift = 64 - bits;
    const double one = 1.0;
    uint64_t oneBits;
    std::memcpy(&oneBits, &one, sizeof one);
    for (int i = 0; i < (1 << bits); ++i) {
        memo->bits[i] = oneBits;
        memo->log[i] = 0.0;
    }
}

inline double memoLog(LogMemo *memo, double p)
{
    uint64_t bits;
    std::memcpy(&bits, &p, sizeof p);
    const uint64_t slot = (bits * 0x9E3779B97F4A7C15u) >> memo->shift;
    if (memo->bits[slot] != bits) {
        memo->bits[slot] = bits;
        memo->log[slot] = std::log(p);
    }
    return memo->log[slot];
}
