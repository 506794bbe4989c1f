// The count, unranking, ranking and successor kernels against Pascal's
// triangle and the plain enumeration, exhaustively where small and at the
// edges of 2^53 and 2^64 beyond.
#include "rank_model.h"
#include "ranks/subset_ranks.h"
#include "subset_model.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

const uint64_t doubleLimit = uint64_t{1} << 53;

std::vector<uint64_t> unrank(uint64_t n, uint64_t k, uint64_t row)
{
    std::vector<uint64_t> positions(k);
    positionsOfRow(n, k, row, positions.data());
    return positions;
}

// Every count up to n = 200 for both limits, the boundary rows included:
// C(67, 33) fits 64 bits and C(68, 34) does not; C(57, 26) is past 2^53.
TEST(SubsetCount, MatchesPascalForBothLimits)
{
    const PascalTriangle pascal(201);
    for (int n = 0; n <= 200; ++n)
        for (int k = 0; k <= n + 2; ++k)
            for (uint64_t limit : {doubleLimit, UINT64_MAX, uint64_t{1000}}) {
                uint64_t count = 12345;
                const bool fits = binomialWithin(n, k, limit, &count);
                const bool wantFits = !pascal.saturated(n, k) && pascal(n, k) <= limit;
                ASSERT_EQ(fits, wantFits) << n << " " << k << " " << limit;
                if (fits) {
                    ASSERT_EQ(count, pascal(n, k)) << n << " " << k;
                }
            }
}

TEST(SubsetCount, LargeNAndTheExactEdges)
{
    uint64_t count = 0;
    EXPECT_TRUE(binomialWithin(UINT64_MAX, 1, UINT64_MAX, &count));
    EXPECT_EQ(count, UINT64_MAX);
    EXPECT_TRUE(binomialWithin(UINT64_MAX, UINT64_MAX - 1, UINT64_MAX, &count));
    EXPECT_EQ(count, UINT64_MAX);
    EXPECT_FALSE(binomialWithin(UINT64_MAX, 2, UINT64_MAX, &count));
    EXPECT_TRUE(binomialWithin(doubleLimit, 1, doubleLimit, &count));  // 2^53 is exact in a double
    EXPECT_FALSE(binomialWithin(doubleLimit + 1, 1, doubleLimit, &count));
    // C(2^32 + 1, 2) = 2^63 + 2^31: the last step needs its division first.
    EXPECT_TRUE(binomialWithin((uint64_t{1} << 32) + 1, 2, UINT64_MAX, &count));
    EXPECT_EQ(count, (uint64_t{1} << 63) + (uint64_t{1} << 31));
    EXPECT_TRUE(binomialWithin(7, 0, UINT64_MAX, &count));
    EXPECT_EQ(count, 1u);
}

// Every row of every n <= 12: unranking gives the model's row, ranking gives
// the row back, and the successor walks from each to the next.
TEST(SubsetRanks, ExhaustiveSmall)
{
    for (int n = 1; n <= 12; ++n)
        for (int k = 1; k <= n; ++k) {
            const auto rows = modelSubsets(n, k);
            std::vector<uint64_t> walked(k);
            for (int i = 0; i < k; ++i)
                walked[i] = i;
            for (size_t r = 0; r < rows.size(); ++r) {
                const std::vector<uint64_t> want(rows[r].begin(), rows[r].end());
                ASSERT_EQ(unrank(n, k, r), want) << n << " " << k << " " << r;
                ASSERT_EQ(rowOfPositions(n, k, want.data()), r);
                ASSERT_EQ(walked, want);
                ASSERT_EQ(advancePositions(n, k, walked.data()), r + 1 < rows.size());
            }
            ASSERT_EQ(walked, unrank(n, k, rows.size() - 1));  // unchanged after the last
        }
}

// Where the counts are near 2^64: the last row is the last positions, and
// random rows go round trip and step to their successor's number.
TEST(SubsetRanks, RoundTripNearTheLimit)
{
    std::mt19937_64 random(16);
    const struct { uint64_t n, k; } cases[] = {{67, 33}, {67, 34}, {100, 12}, {1000, 7}, {(uint64_t{1} << 32) + 1, 2},
                                               {UINT64_MAX, 1}, {UINT64_MAX, UINT64_MAX - 1}, {40, 40}};
    for (const auto &c : cases) {
        uint64_t count = 0;
        ASSERT_TRUE(binomialWithin(c.n, c.k, UINT64_MAX, &count)) << c.n << " " << c.k;
        if (c.k <= 64) {
            const auto last = unrank(c.n, c.k, count - 1);
            for (uint64_t i = 0; i < c.k; ++i)
                ASSERT_EQ(last[i], c.n - c.k + i);
        }
        for (int trial = 0; trial < 200 && c.k <= 64; ++trial) {
            const uint64_t row = trial == 0 ? 0 : random() % count;
            auto positions = unrank(c.n, c.k, row);
            for (uint64_t i = 1; i < c.k; ++i)
                ASSERT_LT(positions[i - 1], positions[i]);
            ASSERT_EQ(rowOfPositions(c.n, c.k, positions.data()), row);
            if (advancePositions(c.n, c.k, positions.data())) {
                ASSERT_EQ(rowOfPositions(c.n, c.k, positions.data()), row + 1);
            } else {
                ASSERT_EQ(row, count - 1);
            }
        }
    }
}

}  // namespace
