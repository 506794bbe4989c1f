#include "counter_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

// The authors' known-answer vectors for the 10-round four-word generator.
TEST(CounterRandom, MatchesPublishedAnswers)
{
    struct Case {
        RandomBlock counter;
        uint32_t key0, key1;
        RandomBlock expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, 0, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
        {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff}, 0xffffffff, 0xffffffff,
         {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
        {{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344}, 0xa4093822, 0x299f31d0,
         {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(philox4x32(c.counter, c.key0, c.key1), c.expected);
}

TEST(CounterRandom, BlockWordsComeFromSeedAndBothCounters)
{
    // Word order: low counter in words 0-1, high in 2-3, seed as the key.
    EXPECT_EQ(randomBlock(0, 0, 0), philox4x32({0, 0, 0, 0}, 0, 0));
    EXPECT_EQ(randomBlock(0x299f31d0a4093822u, 0x0370734413198a2eu, 0x85a308d3243f6a88u),
              (RandomBlock{0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}));
    // Each input moves the block.
    const RandomBlock base = randomBlock(7, 3, 5);
    EXPECT_NE(base, randomBlock(8, 3, 5));
    EXPECT_NE(base, randomBlock(7, 4, 5));
    EXPECT_NE(base, randomBlock(7, 3, 6));
    EXPECT_NE(base, randomBlock(7, 3 + (uint64_t{1} << 32), 5));
    EXPECT_NE(base, randomBlock(7, 3, 5 + (uint64_t{1} << 32)));
    EXPECT_NE(base, randomBlock(7 + (uint64_t{1} << 32), 3, 5));
}

TEST(CounterRandom, OpenUniformNeverReachesEitherEnd)
{
    EXPECT_EQ(openUniform(0, 0), 0x1p-53);
    EXPECT_EQ(openUniform(0xffffffff, 0xffffffff), 1 - 0x1p-53);
    EXPECT_EQ(1 - openUniform(0xffffffff, 0xffffffff), openUniform(0, 0));
    // 52 bits: the low 12 bits of the second word do not matter, the rest do.
    EXPECT_EQ(openUniform(5, 0xfff), openUniform(5, 0));
    EXPECT_NE(openUniform(5, 0x1000), openUniform(5, 0));
    EXPECT_NE(openUniform(6, 0), openUniform(5, 0));
}

// Means and a coarse spread over 10^5 draws, fixed counters: a wrong word
// order or a lost bit range shows here.
TEST(CounterRandom, UniformsHaveTheRightMoments)
{
    const int n = 100000;
    double sum = 0, squares = 0;
    int bins[10] = {};
    for (int i = 0; i < n; ++i) {
        const RandomBlock b = randomBlock(12345, 1, static_cast<uint64_t>(i));
        for (int half = 0; half < 2; ++half) {
            const double u = openUniform(b[2 * half], b[2 * half + 1]);
            sum += u;
            squares += u * u;
            ++bins[static_cast<int>(u * 10)];
        }
    }
    const double draws = 2.0 * n;
    EXPECT_NEAR(sum / draws, 0.5, 5 * std::sqrt(1 / 12.0 / draws));
    EXPECT_NEAR(squares / draws, 1 / 3.0, 5 * std::sqrt(4 / 45.0 / draws));
    double chi = 0;
    for (int count : bins)
        chi += (count - draws / 10) * (count - draws / 10) / (draws / 10);
    EXPECT_LT(chi, 27.9);   // 9 degrees of freedom, p = 0.001
}
