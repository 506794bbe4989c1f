// OrrimundCount through the stand-in host: counts and their class against
// Pascal's triangle, the rounding of K, and each check in its order.
#include "call_expectations.h"
#include "error_cases.h"
#include "odd_subset_sizes.h"
#include "rank_model.h"
#include "standin.h"
#include "table_messages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using standin::Array;

// N in this class asks for a uint64 count, which raises the limit from 2^53 to 2^64 - 1; K can
// stay a double.
Array uint64Scalar(uint64_t n) { return standin::makeTyped<uint64_t>(mxUINT64_CLASS, 1, 1, {n}); }

standin::CallResult count(const Array &n, const Array &k, int outputs = 1)
{
    return standin::call(mexFunction, outputs, {n, k});
}

TEST(CountGateway, CountsInTheClassOfN)
{
    // Running n up to 79 crosses both limits: C(57, 26) is already past 2^53, and C(68, 34) past
    // 2^64 - 1.
    const PascalTriangle pascal(80);
    for (int n = 0; n < 80; ++n)
        for (int k = -1; k <= n + 1; ++k) {
            // K outside 1..N counts 0, and that includes K = 0, where binomialWithin itself gives
            // 1. The guard also keeps k = -1 and k = n + 1 from indexing the triangle.
            const uint64_t want = k >= 1 && k <= n ? pascal(n, k) : 0;
            const auto asDouble = count(standin::makeScalar(n), standin::makeScalar(k));
            // 2^53 itself is still exact in a double, so the limit is inclusive. A saturated entry
            // has to compare above it, because this branch does not ask saturated().
            if (want <= uint64_t{1} << 53) {
                ASSERT_FALSE(asDouble.error) << n << " " << k;
                ASSERT_EQ(mxGetClassID(asDouble.outputs[0].get()), mxDOUBLE_CLASS);
                ASSERT_EQ(*mxGetPr(asDouble.outputs[0].get()), static_cast<double>(want));
            } else {
                ASSERT_EQ(expectError(asDouble, tableMessage(Msg::countPastDouble)), "");
            }
            const auto asUint = count(uint64Scalar(n), standin::makeScalar(k));
            // A 64-bit want cannot show its own overflow, so the triangle's flag decides here.
            if (!pascal.saturated(n, k)) {
                ASSERT_FALSE(asUint.error) << n << " " << k;
                ASSERT_EQ(standin::values<uint64_t>(asUint.outputs[0]), std::vector<uint64_t>{want});
            } else {
                ASSERT_EQ(expectError(asUint, tableMessage(Msg::countPastUint64)), "");
            }
        }
}

// K as Orrimund rounds it: floor(K + 0.5); NaN, Inf and beyond 32 bits are K <= 0.
TEST(CountGateway, RoundsKAsOrrimund)
{
    // With N = 5, 1.5 becomes 2 and gives C(5, 2) = 10, while 5.5 becomes 6, past N, and gives 0.
    // The last K is 2^32 + 2, which would count 10 if it were cut to 32 bits.
    const struct { double k; double want; } cases[] = {
        {1.5, 10}, {2.49, 10}, {0.5, 5}, {0.49, 0}, {NAN, 0}, {INFINITY, 0}, {-INFINITY, 0}, {4.5, 1}, {5.5, 0},
        {4294967298.0, 0}};
    for (const auto &c : cases) {
        const auto result = count(standin::makeScalar(5), standin::makeScalar(c.k));
        ASSERT_FALSE(result.error) << c.k;
        EXPECT_EQ(*mxGetPr(result.outputs[0].get()), c.want) << c.k;
    }
}

TEST(CountGateway, ReadsKAsOrrimund)
{
    for (const OddSubsetSize &c : oddSubsetSizes()) {
        const auto result = count(standin::makeScalar(5), c.k);
        ASSERT_FALSE(result.error) << c.what;
        // A K read as 3 gives C(5, 3) = 10; the other entries must count as 0 without an error.
        EXPECT_EQ(*mxGetPr(result.outputs[0].get()), c.value == 3 ? 10 : 0) << c.what;
    }
}

TEST(CountGateway, ChecksInOrder)
{
    const Array five = standin::makeScalar(5), two = standin::makeScalar(2);
    // An int32 K is refused, so pairing it with a bad N or a second output shows that those checks
    // come before K's.
    const Array kInt = standin::makeTyped<int32_t>(mxINT32_CLASS, 1, 1, {2});
    // 2^64, the first double past uint64, gets the same message as a negative, fractional or NaN
    // N.
    const standin::Message notScalar = tableMessage(Msg::nClass), notWhole = tableMessage(Msg::nWhole);
    expectErrors(mexFunction, {
        {{five}, 1, tableMessage(Msg::inputsRequired, 2)},
        {{five, two, two}, 1, tableMessage(Msg::inputsRequired, 2)},
        {{five, kInt}, 2, tableMessage(Msg::oneOutputAllowed)},
        {{kInt, kInt}, 1, notScalar},
        {{standin::makeRow({5, 6}), kInt}, 1, notScalar},
        {{standin::makeArray(mxDOUBLE_CLASS, 1, 1, true), kInt}, 1, notScalar},
        {{standin::makeScalar(-1), kInt}, 1, notWhole},
        {{standin::makeScalar(2.5), kInt}, 1, notWhole},
        {{standin::makeScalar(NAN), kInt}, 1, notWhole},
        {{standin::makeScalar(0x1p64), kInt}, 1, notWhole},
        {{five, kInt}, 1, tableMessage(Msg::kScalar)},
        {{five, standin::makeRow({1, 2})}, 1, tableMessage(Msg::kScalar)},
    });
}

}  // namespace
