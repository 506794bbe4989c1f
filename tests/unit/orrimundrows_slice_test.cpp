// OrrimundRows through the stand-in host: slices against the plain
// enumeration bit for bit, P against the exact values within the help's
// bound for a slice, (2N + 4d + 2) eps P + 2^-1073, Orrimund's cases, the
// guard on the slice, and each check in its order.
#include "call_expectations.h"
#include "error_cases.h"
#include "exact_probability.h"
#include "odd_subset_sizes.h"
#include "probability_cases.h"
#include "standin.h"
#include "table_messages.h"
#include "subset_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using standin::Array;

// Asks mexFunction for slices of the K-subsets of X, given by a first row and a count, and checks
// the rows S and their probabilities P. Small cases are compared over many slices with
// modelSubsets and with exact probabilities; larger ones rest on rows whose content is known from
// the count C(N, K). Row numbers are 1-based in the calls and 0-based in the model, and S is read
// column by column with the slice's count as its column length. Error cases pair each call with
// the one message it must give.
Array whole(uint64_t v) { return standin::makeTyped<uint64_t>(mxUINT64_CLASS, 1, 1, {v}); }

// K is passed as a double so that NaN, negative and fractional sizes can be tried. Two outputs are
// the default, so P is checked along with S unless a test asks for S alone.
standin::CallResult rows(const Array &x, double k, const Array &p, const Array &first, const Array &count,
                         int outputs = 2)
{
    return standin::call(mexFunction, outputs, {x, standin::makeScalar(k), p, first, count});
}

// Each row alone and each run to the last row, of every case: S is the
// model's rows of X, P within the bound.
TEST(RowsSlices, EveryRangeAgainstTheModelAndTheExactValues)
{
    for (const ProbabilityCase &c : probabilityCases()) {
        const auto subsets = modelSubsets(static_cast<int>(c.x.size()), c.k);
        const ExactRows exact = exactProbabilities(c.x, c.k, c.p);
        // The factor of eps in the bound, with the length of p as d: four items and four
        // probabilities give 8 + 16 + 2 = 26.
        const uint64_t units = 2 * c.x.size() + 4 * c.p.size() + 2;
        const size_t n = subsets.size();
        // With six subsets, first = 2 asks for row 3 alone and then for rows 3 to 6. Each row is
        // thus checked both as the start of a slice and, but for the first, as one reached from
        // earlier rows. At the last row the two counts are equal and the same call runs twice.
        for (size_t first = 0; first < n; ++first)
            for (size_t count : {size_t{1}, n - first}) {
                const auto r = rows(standin::makeRow(c.x), c.k, standin::makeColumn(c.p),
                                    standin::makeScalar(static_cast<double>(first + 1)),
                                    standin::makeScalar(static_cast<double>(count)));
                ASSERT_FALSE(r.error) << describe(r.error);
                ASSERT_EQ(r.scratchHeld, 0u);
                const std::vector<double> s = standin::asDoubles(r.outputs[0].get());
                const std::vector<double> p = standin::asDoubles(r.outputs[1].get());
                // The size has to hold before the loop below, which indexes s up to count * k - 1.
                ASSERT_EQ(s.size(), count * c.k);
                for (size_t i = 0; i < count; ++i) {
                    for (int t = 0; t < c.k; ++t)
                        ASSERT_EQ(s[t * count + i], c.x[subsets[first + i][t]]);
                    ASSERT_TRUE(withinBound(p[i], exact.rows[first + i], exact.total, units))
                        << c.x.size() << " " << c.k << " row " << first + i;
                }
            }
    }
}

// The shapes and classes Orrimund gives, and its warning for K > N.
TEST(RowsSlices, OrrimundsCases)
{
    const Array x = standin::makeTyped<int16_t>(mxINT16_CLASS, 1, 4, {7, -3, 5, 2});
    const Array none = standin::makeDouble(0, 0, {});
    // A count of 0 may start one past the last row: C(4,2) = 6 allows first = 7, and K = 1 allows
    // first = 5. K = 3.5 gives four columns, as K = 4 does. Zero, negative and NaN sizes give a
    // 0-by-0 S without a warning; only K = 5 warns.
    const struct { double k; uint64_t first, count; int64_t m, n; bool warns; } cases[] = {
        {2, 1, 0, 0, 2, false}, {2, 7, 0, 0, 2, false}, {1, 2, 3, 3, 1, false}, {1, 5, 0, 0, 1, false},
        {4, 1, 1, 1, 4, false}, {4, 2, 0, 0, 4, false}, {0, 1, 0, 0, 0, false}, {-3, 1, 0, 0, 0, false},
        {NAN, 1, 0, 0, 0, false}, {5, 1, 0, 0, 0, true}, {3.5, 1, 1, 1, 4, false}};
    for (const auto &c : cases) {
        const auto r = rows(x, c.k, none, whole(c.first), whole(c.count));
        ASSERT_FALSE(r.error) << c.k << " " << describe(r.error);
        EXPECT_EQ(mxGetClassID(r.outputs[0].get()), mxINT16_CLASS);
        EXPECT_EQ(standin::dimensions(r.outputs[0].get()), (std::vector<int64_t>{c.m, c.n})) << c.k;
        // P stays a column even where S is 0-by-0, so its size is then 0-by-1.
        EXPECT_EQ(standin::dimensions(r.outputs[1].get()), (std::vector<int64_t>{c.m, 1})) << c.k;
        EXPECT_EQ(r.warnings.size(), c.warns ? 1u : 0u);
    }
    // With K = 1 row i is just item i, so rows 2 and 3 are -3 and 5 in the class of X.
    const auto single = rows(x, 1, none, whole(2), whole(2));
    EXPECT_EQ(standin::values<int16_t>(single.outputs[0]), (std::vector<int16_t>{-3, 5}));
    // K = 1 and K = N keep the imaginary part, as Orrimund's copies do.
    const Array z = standin::makeArray(mxDOUBLE_CLASS, 3, 1, true);
    mxGetPr(z.get())[1] = 4;
    // Only the second item gets an imaginary part. It is row 2 for K = 1, and the second column of
    // the single row for K = 3, hence the different indices read below.
    standin::imagData(z)[1] = 9;
    const auto copied = rows(z, 1, none, whole(2), whole(1));
    ASSERT_FALSE(copied.error);
    EXPECT_EQ(*mxGetPr(copied.outputs[0].get()), 4);
    EXPECT_EQ(standin::imagData(copied.outputs[0])[0], 9);
    const auto all = rows(z, 3, none, whole(1), whole(1));
    EXPECT_EQ(standin::imagData(all.outputs[0])[1], 9);
}

// K read as Orrimund reads it: rows 2..4 of the 3-subsets of five.
TEST(RowsSlices, ReadsAComplexOrSparseKAsOrrimund)
{
    const Array x = standin::makeRow({1, 2, 3, 4, 5}), none = standin::makeDouble(0, 0, {});
    for (const OddSubsetSize &c : oddSubsetSizes()) {
        // Sizes that do not read as 3 ask for no rows from row 1, a slice that is in range even
        // when there are no subsets at all.
        const uint64_t count = c.value == 3 ? 3 : 0;
        const auto r = standin::call(mexFunction, 1, {x, c.k, none, whole(count ? 2 : 1), whole(count)});
        ASSERT_FALSE(r.error) << c.what << ": " << describe(r.error);
        // Column by column, this is the rows (1,2,4), (1,2,5) and (1,3,4).
        const std::vector<double> want = count ? std::vector<double>{1, 1, 1, 2, 2, 3, 4, 5, 4} : std::vector<double>{};
        EXPECT_EQ(standin::asDoubles(r.outputs[0].get()), want) << c.what;
    }
}

// The last rows of a count near 2^64, a first past 2^53 in uint64, and the
// guard, which looks at the slice's one column.
TEST(RowsSlices, FarRowsAndTheGuard)
{
    std::vector<double> items(67);
    for (int i = 0; i < 67; ++i)
        items[i] = i + 1;
    const Array x = standin::makeConverted(mxUINT8_CLASS, 1, 67, items);
    // The first row here is C(67,33) itself, the number of the last subset. It is below 2^64 but
    // far past 2^53, so a double could not carry it exactly; the count may still be a double.
    const auto last = rows(x, 33, standin::makeDouble(0, 0, {}), whole(14226520737620288370u),
                           standin::makeScalar(1), 1);
    ASSERT_FALSE(last.error) << describe(last.error);
    const auto s = standin::values<uint8_t>(last.outputs[0]);
    // The last subset in order holds the 33 largest items, 35 to 67.
    for (int t = 0; t < 33; ++t)
        EXPECT_EQ(s[t], 35 + t);
    // These rows all exist, so only the size of the output can be the reason to refuse: 10^9 rows
    // of 33 one-byte items are 33 GB.
    const auto refused = rows(x, 33, standin::makeDouble(0, 0, {}), whole(1), whole(1000000000), 1);
    EXPECT_EQ(expectError(refused, tableMessage(Msg::tooLargeOutput)), "");
    // The same first row with a count of 2 reaches one row past the end, though the sum still fits
    // 64 bits.
    const auto past = rows(x, 33, standin::makeDouble(0, 0, {}), whole(14226520737620288370u), whole(2), 1);
    EXPECT_EQ(expectError(past, tableMessage(Msg::sliceOutOfRange)), "");
}

TEST(RowsSlices, ChecksInOrder)
{
    const Array x = standin::makeRow({1, 2, 3}), k = standin::makeScalar(2), p = standin::makeColumn({0.5});
    const Array one = standin::makeScalar(1), two = standin::makeScalar(2);
    const standin::Message notScalars = tableMessage(Msg::sliceClass), badFirst = tableMessage(Msg::firstWhole);
    const standin::Message badCount = tableMessage(Msg::countWhole), past = tableMessage(Msg::sliceOutOfRange);
    const standin::Message countInexact = tableMessage(Msg::countInexact);
    // X has three items and K = 2, so there are three rows: first = 3 with count 2 runs past them,
    // and first = 5 is out even with count 0, as 4 is the furthest start. First = 2^53 as a double
    // is also out of range, yet reports the double limit, so that check comes earlier; the same
    // value in uint64 goes on to the range check. A double count of 2^53 is accepted as exact,
    // while 2^53 + 2 is refused before the range is looked at.
    expectErrors(mexFunction, {
        {{x, k, p, one}, 1, tableMessage(Msg::inputsRequired, 5)},
        {{x, k, p, one, one}, 3, tableMessage(Msg::outputsAllowed, 2)},
        {{standin::makeArray(mxCELL_CLASS, 1, 2), k, p, one, one}, 1,
         tableMessage(Msg::xClass)},
        {{standin::makeSparse(3, 3, 2), k, p, one, one}, 1,
         tableMessage(Msg::xSparse)},
        {{x, standin::makeRow({1, 2}), p, one, one}, 1, tableMessage(Msg::kScalar)},
        {{x, k, p, standin::makeRow({1, 2}), one}, 1, notScalars},
        {{x, k, p, one, standin::makeArray(mxSINGLE_CLASS, 1, 1)}, 1, notScalars},
        {{x, k, p, one, standin::makeArray(mxLOGICAL_CLASS, 1, 1)}, 1, notScalars},
        {{x, k, p, standin::makeScalar(0), one}, 1, badFirst},
        {{x, k, p, standin::makeScalar(1.5), one}, 1, badFirst},
        {{x, k, p, standin::makeScalar(NAN), one}, 1, badFirst},
        {{x, k, p, standin::makeScalar(INFINITY), one}, 1, badFirst},
        {{x, k, p, one, standin::makeScalar(-1)}, 1, badCount},
        {{x, k, p, one, standin::makeTyped<int8_t>(mxINT8_CLASS, 1, 1, {-1})}, 1,
         badCount},
        {{x, k, p, standin::makeScalar(0x1p53), two}, 1,
         tableMessage(Msg::slicePastDouble)},
        {{x, k, p, standin::makeScalar(1e300), standin::makeScalar(0)}, 1,
         tableMessage(Msg::slicePastDouble)},
        {{x, k, p, whole(UINT64_MAX), whole(2)}, 1, tableMessage(Msg::slicePastUint64)},
        {{x, k, p, whole(1), standin::makeScalar(0x1p53 + 2)}, 1, countInexact},
        {{x, k, p, one, standin::makeScalar(0x1p53 + 2)}, 1, countInexact},
        {{x, k, p, whole(1), standin::makeScalar(0x1p53)}, 1, past},
        {{x, k, p, whole(0x1p53), standin::makeScalar(2)}, 1, past},
        {{x, k, p, standin::makeScalar(3), two}, 1, past},
        {{x, k, p, standin::makeScalar(5), standin::makeScalar(0)}, 1, past},
        {{x, standin::makeScalar(4), p, one, one}, 1, past},
        {{x, k, standin::makeArray(mxCHAR_CLASS, 1, 1), one, one}, 2,
         tableMessage(Msg::pClass)},
    });
}

}  // namespace
