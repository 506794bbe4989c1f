// OrrimundRank through the stand-in host: ranks of every row of small S in
// each class of R, the class of r, each check in its order, and no scratch
// left held.
#include "call_expectations.h"
#include "error_cases.h"
#include "standin.h"
#include "table_messages.h"
#include "subset_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using standin::Array;

// Calls mexFunction in-process with N and a matrix R, and compares the ranks, errors and scratch
// counts that come back with a plain model. Valid input is built from modelSubsets, whose row
// order is itself the expected answer, so row i must rank to i + 1. Bad input goes through a table
// of calls, each paired with the one message it must give. The last two tests set and count the
// host's memory requests, a setting shared between calls that has to be put back before a test can
// end.
Array uint64Scalar(uint64_t n) { return standin::makeTyped<uint64_t>(mxUINT64_CLASS, 1, 1, {n}); }

// The model's rows, 1-based, in class T, column-major.
template <typename T>
Array positionsOf(const std::vector<std::vector<int>> &rows, int k, mxClassID cls)
{
    // R is laid out column by column, so the entry for row i, column t sits at t * rows + i. For n
    // = 3, k = 2 the rows (0,1), (0,2), (1,2) become 1 1 2 2 3 3.
    std::vector<T> values(rows.size() * k);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int t = 0; t < k; ++t)
            values[t * rows.size() + i] = static_cast<T>(rows[i][t] + 1);
    return standin::makeTyped<T>(cls, static_cast<int64_t>(rows.size()), k, values);
}

TEST(RankGateway, EveryRowRanksToItsNumber)
{
    for (int n = 1; n <= 9; ++n)
        for (int k = 1; k <= n; ++k) {
            // At most C(9,4) = 126 rows with entries up to 9, so every value also fits int16
            // exactly.
            const auto rows = modelSubsets(n, k);
            std::vector<double> want(rows.size());
            std::vector<uint64_t> wantUint(rows.size());
            // One pass fills both expectations, and ranks this small convert to double without
            // rounding.
            for (size_t i = 0; i < rows.size(); ++i)
                want[i] = static_cast<double>(wantUint[i] = i + 1);
            const auto plain = standin::call(mexFunction, 1, {standin::makeScalar(n),
                                                             positionsOf<double>(rows, k, mxDOUBLE_CLASS)});
            ASSERT_FALSE(plain.error);
            ASSERT_EQ(standin::asDoubles(plain.outputs[0].get()), want);
            ASSERT_EQ(plain.scratchHeld, 0u);
            // N alone moves to uint64 while R is int16, so the uint64 ranks expected below follow
            // the class of N and not that of R.
            const auto wide = standin::call(mexFunction, 1, {uint64Scalar(n),
                                                            positionsOf<int16_t>(rows, k, mxINT16_CLASS)});
            ASSERT_FALSE(wide.error);
            ASSERT_EQ(standin::values<uint64_t>(wide.outputs[0]), wantUint);
        }
}

TEST(RankGateway, ChecksInOrder)
{
    const Array five = standin::makeScalar(5), pair = standin::makeRow({1, 2});
    const standin::Message notMatrix = tableMessage(Msg::rClass), badRow = tableMessage(Msg::rRow);
    // Some entries have two faults, and these pin the order. N = -2 with a cell R reports N; three
    // zeros with N = 2 report the columns, not the bad entries; 50 zeros with N = 100 report the
    // count, as C(100,50) is about 1e29. The 2-by-2 R holds rows (1,2) and (3,3), so a good first
    // row must not hide a bad second.
    expectErrors(mexFunction, {
        {{five}, 1, tableMessage(Msg::inputsRequired, 2)},
        {{five, pair}, 2, tableMessage(Msg::oneOutputAllowed)},
        {{standin::makeScalar(-2), standin::makeArray(mxCELL_CLASS, 1, 2)}, 1,
         tableMessage(Msg::nWhole)},
        {{five, standin::makeArray(mxCELL_CLASS, 1, 2)}, 1, notMatrix},
        {{five, standin::makeArray(mxCHAR_CLASS, 1, 2)}, 1, notMatrix},
        {{five, standin::makeArray(mxLOGICAL_CLASS, 1, 2)}, 1, notMatrix},
        {{five, standin::makeArray(mxDOUBLE_CLASS, 1, 2, true)}, 1, notMatrix},
        {{five, standin::makeSparse(1, 2, 2)}, 1, notMatrix},
        {{five, standin::makeArrayDims(mxDOUBLE_CLASS, {1, 2, 2})}, 1, notMatrix},
        {{five, standin::makeDouble(1, 0, {})}, 1,
         tableMessage(Msg::rNoColumn)},
        {{standin::makeScalar(2), standin::makeRow({0, 0, 0})}, 1,
         tableMessage(Msg::rTooManyColumns)},
        {{standin::makeScalar(100), standin::makeDouble(1, 50, std::vector<double>(50, 0))}, 1,
         tableMessage(Msg::countPastDouble)},
        {{five, standin::makeRow({2, 1})}, 1, badRow},
        {{five, standin::makeRow({1, 1})}, 1, badRow},
        {{five, standin::makeRow({0, 1})}, 1, badRow},
        {{five, standin::makeRow({1, 6})}, 1, badRow},
        {{five, standin::makeRow({1, 2.5})}, 1, badRow},
        {{five, standin::makeRow({1, NAN})}, 1, badRow},
        {{five, standin::makeRow({-INFINITY, 2})}, 1, badRow},
        {{five, standin::makeDouble(2, 2, {1, 3, 2, 3})}, 1, badRow},
        {{five, standin::makeTyped<int8_t>(mxINT8_CLASS, 1, 2, {-1, 2})}, 1, badRow},
        {{uint64Scalar(3), standin::makeTyped<uint64_t>(mxUINT64_CLASS, 1, 2, {1, UINT64_MAX})}, 1,
         badRow},
    });
}

// The row scratch comes from the host, and a refusal is the host's error;
// a bad row is the caller's error first, as the help orders them, and with
// no rows nothing is asked of the host, however many columns R has.
TEST(RankGateway, RefusedScratch)
{
    const standin::Array five = standin::makeScalar(5);
    // The refusal stays set over all three calls. The row {1, 2} is valid for N = 5, so the first
    // call can fail only through the memory request.
    standin::failMallocAt(1);
    const auto refused = standin::call(mexFunction, 1, {five, standin::makeRow({1, 2})});
    const auto badRow = standin::call(mexFunction, 1, {five, standin::makeRow({2, 1})});
    const auto noRows = standin::call(mexFunction, 1, {five, standin::makeDouble(0, 2, {})});
    // Put back before the first check, because a failing ASSERT returns from the test at once and
    // would leave the setting on for later tests.
    standin::failMallocAt(0);
    EXPECT_EQ(expectError(refused, tableMessage(Msg::noMemory, "Cannot get memory for a row.")), "");
    EXPECT_EQ(expectError(badRow, tableMessage(Msg::rRow)), "");
    ASSERT_FALSE(noRows.error);
    EXPECT_EQ(standin::dimensions(noRows.outputs[0].get()), (std::vector<int64_t>{0, 1}));
}

TEST(RankGateway, NoRowsOfManyColumnsTakeNoScratch)
{
    // With N = 2^40 + 1 and K = 2^40 the count C(N, K) is just N, so neither the column check nor
    // the count check can refuse the call. A scratch row of K 8-byte values would need 8 TiB.
    const int64_t columns = int64_t{1} << 40;
    const auto result = standin::call(mexFunction, 1, {uint64Scalar(uint64_t(columns) + 1),
                                                       standin::makeArrayDims(mxDOUBLE_CLASS, {0, columns})});
    ASSERT_FALSE(result.error) << result.error->text;
    EXPECT_EQ(mxGetClassID(result.outputs[0].get()), mxUINT64_CLASS);
    EXPECT_EQ(standin::dimensions(result.outputs[0].get()), (std::vector<int64_t>{0, 1}));
    // Counts requests made, not memory still held, so scratch taken and then given back would fail
    // here too.
    EXPECT_EQ(result.scratchTaken, 0u);
}

}  // namespace
