// A counter-based generator: each draw is a pure function of (key, counter),
// so a sampler keyed by seed and counted by sweep and item gives the same
// numbers whatever thread draws them and in whatever order. The block
// function is the 10-round four-word Philox of Salmon, Moraes, Dror and Shaw
// (SC'11), which passes BigCrush; tests hold it to the authors' published
// answers. Plain C++, no host.
#pragma once

#include <array>
#include <cstdint>

using RandomBlock = std::array<uint32_t, 4>;

inline RandomBlock philox4x32(RandomBlock counter, uint32_t key0, uint32_t key1)
{
    for (int round = 0; round < 10; ++round) {
        const uint64_t product0 = uint64_t{0xD2511F53u} * counter[0];
        const uint64_t product1 = uint64_t{0xCD9E8D57u} * counter[2];
        counter = RandomBlock{static_cast<uint32_t>(product1 >> 32) ^ counter[1] ^ key0,
                              static_cast<uint32_t>(product1),
                              static_cast<uint32_t>(product0 >> 32) ^ counter[3] ^ key1,
                              static_cast<uint32_t>(product0)};
        key0 += 0x9E3779B9u;
        key1 += 0xBB67AE85u;
    }
    return counter;
}

// The block for a 64-bit seed and a counter of two 64-bit words (say, the
// sweep or the draw, and the item or the step).
inline RandomBlock randomBlock(uint64_t seed, uint64_t high, uint64_t low)
{
    return philox4x32({static_cast<uint32_t>(low), static_cast<uint32_t>(low >> 32),
                       static_cast<uint32_t>(high), static_cast<uint32_t>(high >> 32)},
                      static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32));
}

// A uniform double in (0, 1) from two words: 52 random bits and half a step,
// so every value is an odd multiple of 2^-53, exact, and neither end is ever
// drawn (u < w never takes an item of weight 0; 1 - u is exact and never 0).
inline double openUniform(uint32_t high, uint32_t low)
{
    const uint64_t bits = (uint64_t{high} << 20) ^ (low >> 12);   // 52 bits
    return (static_cast<double>(bits) + 0.5) * 0x1p-52;
}
