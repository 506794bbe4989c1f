// OrrimundEstimate through the stand-in host: the checks in their order and
// the help's table of them, what a call returns, y by unit or by place,
// Given 'inclusion', scratch on every path, threads and the interrupt.
#include "design_model.h"
#include "standin.h"
#include "survey_errors.h"
#include "survey_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using standin::makeColumn;
using standin::makeRow;
using standin::makeScalar;
using standin::makeString;

TEST(OrrimundEstimate, ChecksInOrder)
{
    EXPECT_EQ(firstUnmetDesignError(estimateErrors()), "");
}

TEST(OrrimundEstimate, HelpListsTheChecksInOrder)
{
    // The path is joined from adjacent literals, so the build must define the directory macro as a
    // quoted string. Both tests take estimateErrors(), which holds the help and the code to one
    // list.
    EXPECT_EQ(firstUnlistedDesignError(TESSALY_HELP_DIR "/OrrimundEstimate.m", estimateErrors()), "");
}

// These sum to 3.75, not to the K = 4 used with them. Given 'working' accepts that and 'inclusion'
// refuses it, which the scratch test relies on. The 1 and the 0 bring in both extremes.
const std::vector<double> p = {0.9, 0.5, 0.2, 0.1, 0.65, 1, 0, 0.4};
const std::vector<double> y = {3, 7, 2, 5, 1, 4, 9, 6};

// Three outputs by default, because field() reads the struct in the third.
standin::CallResult estimate(const std::vector<standin::Array> &inputs, int outputs = 3)
{
    return standin::call(mexFunction, outputs, inputs);
}

// `at` is a 0-based index in column-major order. The call must have succeeded with three outputs,
// since nothing is checked before the read.
double field(const standin::CallResult &result, const char *name, size_t at = 0)
{
    return mxGetPr(mxGetField(result.outputs[2].get(), 0, name))[at];
}

// One sample against the formulas with the exact design's pi and pi_ij.
TEST(OrrimundEstimate, OneSampleAsTheFormulasRead)
{
    // The model holds pi and pi_ij as rationals, which become doubles only in the two loops below.
    const ModelDesign exact = modelDesign(p, 4);
    std::vector<double> pi, pikl;
    for (const mpq_class &x : exact.pi)
        pi.push_back(x.get_d());
    for (const mpq_class &x : exact.pikl)
        pikl.push_back(x.get_d());
    // Out of order on purpose of the check on pik below, and including unit 5, whose p is 1. The
    // values picked from y are 4, 3, 2 and 6.
    const std::vector<int> units = {5, 0, 2, 7};  // 0-based, as listed below
    std::vector<double> ys;
    for (int u : units)
        ys.push_back(y[u]);
    const ModelEstimate model = modelEstimate(units, ys, pi, pikl, 8);
    const auto result = estimate({makeColumn(p), makeScalar(4), makeRow({6, 1, 3, 8}), makeColumn(y), makeString("Given"),
                                  makeString("working")});
    ASSERT_FALSE(result.error) << result.error->text;
    // The tolerances scale with the expected value, and the second output is the square root of
    // the variance field.
    EXPECT_NEAR(standin::values<double>(result.outputs[0])[0], model.total, 1e-14 * model.total);
    EXPECT_NEAR(standin::values<double>(result.outputs[1])[0], std::sqrt(model.syg), 1e-12 * std::sqrt(model.syg));
    EXPECT_NEAR(field(result, "variance"), model.syg, 1e-12 * model.syg);
    EXPECT_NEAR(field(result, "mean"), model.total / 8, 1e-14 * model.total);
    // No 'variance' option was passed, so this is the method the call picks by itself.
    EXPECT_EQ(standin::textOf(mxGetField(result.outputs[2].get(), 0, "method")), std::optional<std::string>("syg"));
    // pik follows the order in which the units were listed: its first entry belongs to unit 6, not
    // unit 1.
    for (size_t r = 0; r < units.size(); ++r)
        EXPECT_NEAR(field(result, "pik", r), pi[units[r]], 1e-15);
    EXPECT_EQ(result.scratchHeld, 0u);
}

TEST(OrrimundEstimate, ValuesByPlaceAndGivenInclusion)
{
    // The sum must equal K here, since these are given as inclusion probabilities.
    const std::vector<double> pik = {0.1, 0.2, 0.3, 0.4, 0.5, 0.5};  // sums to 2
    // Six values, one for each unit, so units 2 and 5 pick 2 and 5.
    const auto byUnit = estimate({makeColumn(pik), makeScalar(2), makeRow({2, 5}), makeColumn({1, 2, 3, 4, 5, 6}),
                                  makeString("given"), makeString("Inclusion")});
    // Two values, one for each place in the sample, and the same two that the call above picks.
    // The options differ in letter case, and the method is named outright, yet neither may change
    // the result.
    const auto byPlace = estimate({makeColumn(pik), makeScalar(2), makeRow({2, 5}), makeColumn({2, 5}), makeString("Given"),
                                   makeString("inclusion"), makeString("variance"), makeString("SYG")});
    ASSERT_FALSE(byUnit.error) << byUnit.error->text;
    ASSERT_FALSE(byPlace.error) << byPlace.error->text;
    // Compared exactly, as both forms of y must lead to the same arithmetic.
    for (int o = 0; o < 2; ++o)
        EXPECT_EQ(standin::values<double>(byUnit.outputs[o]), standin::values<double>(byPlace.outputs[o]));
    // The targets are the design's pi to rounding.
    EXPECT_NEAR(field(byUnit, "pik", 0), 0.2, 1e-14);
    EXPECT_NEAR(field(byUnit, "pik", 1), 0.5, 1e-14);
}

TEST(OrrimundEstimate, ManySamplesAndVariables)
{
    // Three samples of K = 2 of 4 units, two variables.
    const auto units = standin::makeDouble(3, 2, {1, 2, 3, 4, 3, 4});
    // The second variable is ten times the first, which gives the totals a known ratio.
    const auto values = standin::makeDouble(4, 2, {1, 2, 3, 4, 10, 20, 30, 40});
    const auto all = estimate({makeColumn({0.2, 0.4, 0.6, 0.8}), makeScalar(2), units, values, makeString("Given"),
                               makeString("working")});
    ASSERT_FALSE(all.error) << all.error->text;
    // Each row is a sample; the columns are variables in the first two outputs and the sample's
    // units in pik.
    EXPECT_EQ(standin::dimensions(all.outputs[0].get()), (std::vector<int64_t>{3, 2}));
    EXPECT_EQ(standin::dimensions(all.outputs[1].get()), (std::vector<int64_t>{3, 2}));
    EXPECT_EQ(standin::dimensions(mxGetField(all.outputs[2].get(), 0, "pik")), (std::vector<int64_t>{3, 2}));
    const std::vector<double> total = standin::values<double>(all.outputs[0]);
    for (int s = 0; s < 3; ++s) {
        // In column-major order with three samples, total[3 + s] is the second variable of sample
        // s.
        EXPECT_NEAR(total[3 + s], 10 * total[s], 1e-14 * total[3 + s]);
        // The units matrix is stored by column too, so sample 0 is units 1 and 4, sample 1 is 2
        // and 3, and sample 2 is 3 and 4.
        const std::vector<double> row = {mxGetPr(units.get())[s], mxGetPr(units.get())[3 + s]};
        const auto one = estimate({makeColumn({0.2, 0.4, 0.6, 0.8}), makeScalar(2), makeRow(row), values, makeString("Given"),
                                   makeString("working")}, 2);
        ASSERT_FALSE(one.error);
        // Exact equality: a sample must give the same bits alone as among others. Index 1 is the
        // second variable of the single row.
        EXPECT_EQ(standin::values<double>(one.outputs[0])[1], total[3 + s]);
        EXPECT_EQ(standin::values<double>(one.outputs[1])[0], standin::values<double>(all.outputs[1])[s]);
    }
}

TEST(OrrimundEstimate, RefusedScratchEndsTheCall)
{
    // n is the allocation to refuse. It moves one further each round until the call gets past the
    // allocations made before the check on the sum.
    int n = 1;
    for (;; ++n) {
        standin::failMallocAt(n);
        const auto result = estimate({makeColumn(p), makeScalar(4), makeRow({6, 1, 3, 8}), makeColumn(y), makeString("Given"),
                                      makeString("inclusion")});
        // Cleared before the assertions, since a failed ASSERT leaves the test and the refusal
        // would carry into later ones.
        standin::failMallocAt(0);
        if (!result.error || result.error->id != "Korvel:Tessaly:NoMemory") {
            // p does not sum to K: once every allocation before that check succeeds, its error.
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->text, "Input p must sum to K.");
            break;
        }
        // Bounds the loop should the call keep reporting no memory.
        ASSERT_LT(n, 40);
    }
    // The same walk with 'working', which accepts this p, so it ends at the first call that
    // succeeds and covers the allocations after the checks as well.
    for (n = 1;; ++n) {
        standin::failMallocAt(n);
        const auto result = estimate({makeColumn(p), makeScalar(4), makeRow({6, 1, 3, 8}), makeColumn(y), makeString("Given"),
                                      makeString("working")});
        standin::failMallocAt(0);
        if (!result.error) {
            EXPECT_EQ(result.scratchHeld, 0u);
            break;
        }
        EXPECT_EQ(result.error->id, "Korvel:Tessaly:NoMemory") << "malloc " << n;
        ASSERT_LT(n, 80);
    }
    // At least the first eight allocations must each have been refused and reported, so the loop
    // cannot pass by succeeding at once.
    EXPECT_GT(n, 8);
}

// A design large enough for threads: the same bits on 1 and on 8, and an
// interrupt that ends the call with nothing returned.
TEST(OrrimundEstimate, ThreadsAndInterrupt)
{
    const int d = 3000, k = 300;
    std::vector<double> big(d), values(d), units(k);
    for (int i = 0; i < d; ++i) {
        // Values run from 0.02 to just under 0.22, strictly between 0 and 1.
        big[i] = 0.02 + 0.2 * ((i * 7919) % 1000) / 1000.0;
        values[i] = 100 * big[i] + (i % 13);
    }
    // 97 shares no factor with 3000, so the 300 units are distinct: r = 31 gives 3007 % 3000 + 1 =
    // 8.
    for (int r = 0; r < k; ++r)
        units[r] = 1 + (r * 97) % d;
    const std::vector<standin::Array> inputs = {makeColumn(big), makeScalar(k), makeRow(units), makeColumn(values),
                                                makeString("Given"), makeString("working")};
    // Declared outside the blocks so that the results outlive the thread settings.
    standin::CallResult one, eight;
    {
        standin::ThreadSetting threads("1");
        one = estimate(inputs);
    }
    {
        standin::ThreadSetting threads("8");
        eight = estimate(inputs);
    }
    ASSERT_FALSE(one.error);
    ASSERT_FALSE(eight.error);
    EXPECT_EQ(standin::values<double>(one.outputs[1]), standin::values<double>(eight.outputs[1]));
    // Set only after both full runs, which must not be stopped. The call has to poll at least
    // twice for the flag to be seen.
    standin::interruptAtPoll(2);
    const auto stopped = estimate(inputs);
    standin::interruptAtPoll(0);
    ASSERT_TRUE(stopped.error);
    EXPECT_EQ(stopped.error->id, "Korvel:Tessaly:Interrupted");
}

}  // namespace
