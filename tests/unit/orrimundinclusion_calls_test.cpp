// OrrimundInclusion through the stand-in host: the checks in their order,
// the help's table of them, the classes p may have, scratch on every path.
#include "design_errors.h"
#include "survey_errors.h"
#include "standin.h"
#include "table_messages.h"

#include <gtest/gtest.h>


namespace {

using standin::makeColumn;
using standin::makeScalar;

// p and K's checks, then those of the listed units and of the option.
std::vector<DesignError> inclusionErrors()
{
    std::vector<DesignError> rows = designErrors(designP, 2);
    const std::vector<DesignError> more = listedErrors();
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// Both tests below read this one list, so the order in which the call makes its checks and the
// order in which the help lists them are held to the same sequence.
const std::vector<DesignError> errors = inclusionErrors();

TEST(OrrimundInclusion, ChecksInOrder)
{
    // An empty string means that every row was met; otherwise the string returned appears in the
    // failure message.
    EXPECT_EQ(firstUnmetDesignError(errors), "");
}

TEST(OrrimundInclusion, HelpListsTheChecksInOrder)
{
    EXPECT_EQ(firstUnlistedDesignError(TESSALY_HELP_DIR "/OrrimundInclusion.m", errors), "");
}

TEST(OrrimundInclusion, EdgeSizes)
{
    // At these sizes the sample is fixed, so pi is exactly 0 or 1 and is compared without
    // tolerance. For p = {1, 0, 0.5, 0.5}, K = 1 takes only the certain unit and K = 3 all but the
    // impossible one.
    const struct {
        std::vector<double> p;
        double k;
        std::vector<double> pi;
    } cases[] = {
        {{}, 0, {}},
        {{0.5, 0.25}, 0, {0, 0}},
        {{0.5, 0.25}, 2, {1, 1}},
        {{1, 0, 0.5, 0.5}, 1, {1, 0, 0, 0}},
        {{1, 0, 0.5, 0.5}, 3, {1, 0, 1, 1}},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        const auto result = standin::call(mexFunction, 2, {makeColumn(cases[c].p), makeScalar(cases[c].k)});
        ASSERT_FALSE(result.error);
        EXPECT_EQ(standin::values<double>(result.outputs[0]), cases[c].pi) << "case " << c;
        const size_t d = cases[c].p.size();
        // pi_ij must be d x d even for an empty p, where it is 0 x 0.
        EXPECT_EQ(standin::dimensions(result.outputs[1].get()), (std::vector<int64_t>{int64_t(d), int64_t(d)}));
        EXPECT_EQ(result.scratchHeld, 0u);
    }
}

TEST(OrrimundInclusion, ClassesOfPConvert)
{
    const auto want = standin::call(mexFunction, 1, {makeColumn({1, 0, 0.5, 0.25}), makeScalar(2)});
    // A row of singles against a column of doubles. All four values are exact in single precision,
    // so the conversion loses nothing and the results must be equal.
    const auto asSingle = standin::call(
        mexFunction, 1, {standin::makeConverted(mxSINGLE_CLASS, 1, 4, {1, 0, 0.5, 0.25}), makeScalar(2)});
    ASSERT_FALSE(asSingle.error);
    EXPECT_EQ(standin::values<double>(asSingle.outputs[0]), standin::values<double>(want.outputs[0]));
    // With two true entries and K = 2 both places are certain, so pi repeats p.
    const auto logical = standin::call(
        mexFunction, 1, {standin::makeConverted(mxLOGICAL_CLASS, 3, 1, {1, 0, 1}), makeScalar(2)});
    ASSERT_FALSE(logical.error);
    EXPECT_EQ(standin::values<double>(logical.outputs[0]), (std::vector<double>{1, 0, 1}));
}

// The listed units' pi and pi_ij: the whole design's entries in the order
// given, in one call's scratch.
TEST(OrrimundInclusion, ListedUnits)
{
    const std::vector<double> p = {0.9, 0.5, 0.5, 0.2, 1, 0, 0.5 + 1e-12};
    const auto whole = standin::call(mexFunction, 2, {makeColumn(p), makeScalar(4)});
    const auto listed = standin::call(mexFunction, 2, {makeColumn(p), makeScalar(4), standin::makeRow({7, 3, 1, 3, 5, 6})});
    ASSERT_FALSE(listed.error) << listed.error->text;
    EXPECT_EQ(listed.scratchHeld, 0u);
    // The same units as in the call above, counted from 0: unit 3 there is 2 here and is listed
    // twice, 5 is the certain unit and 6 the impossible one.
    const std::vector<int> units = {6, 2, 0, 2, 4, 5};
    const std::vector<double> pi = standin::values<double>(whole.outputs[0]), pikl = standin::values<double>(whole.outputs[1]);
    const std::vector<double> lpi = standin::values<double>(listed.outputs[0]), lpikl = standin::values<double>(listed.outputs[1]);
    EXPECT_EQ(standin::dimensions(listed.outputs[1].get()), (std::vector<int64_t>{6, 6}));
    for (size_t r = 0; r < units.size(); ++r) {
        EXPECT_EQ(lpi[r], pi[units[r]]);
        // A listed pi_ij need only agree within rounding, unlike pi. The listed matrix has 6 rows
        // and the whole one 7, hence the two strides.
        for (size_t s = 0; s < units.size(); ++s)
            EXPECT_NEAR(lpikl[r + 6 * s], pikl[units[r] + 7 * units[s]], 1e-12 * pikl[units[r] + 7 * units[s]] + 1e-300);
    }
}

TEST(OrrimundInclusion, RefusedScratchEndsTheCall)
{
    // Each mxMalloc of a successful call in turn refused, then none.
    int n = 1;
    for (;; ++n) {
        standin::failMallocAt(n);
        const auto result = standin::call(mexFunction, 2, {makeColumn({0.5, 0.2, 0.7, 0.1}), makeScalar(2)});
        // Disarmed before anything is asserted, so that a failure here cannot leave a refusal
        // waiting for a later test.
        standin::failMallocAt(0);
        if (!result.error) {
            EXPECT_EQ(result.scratchHeld, 0u);
            break;
        }
        EXPECT_EQ(result.error->id, messageRow(Msg::noMemory).id) << "malloc " << n;
        // Ends the loop if the call keeps failing, which would otherwise never stop.
        ASSERT_LT(n, 40);
    }
    // The loop stops at the first n the call never reaches, so this shows that at least four
    // allocations were refused in turn.
    EXPECT_GT(n, 4);
}

}  // namespace
