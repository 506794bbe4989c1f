// The errors of OrrimundSample in the order they are checked: those of the
// other design functions for (p, K), each call given a valid m and seed,
// then m, seed, the option and the size of R.
#pragma once

#include "design_errors.h"

// Starts from the shared table for p and K, replaces its first row with a call one input short,
// and gives each later row an m and a seed. The rows for m, seed, the option and the size of R
// then go at the end, so the order of the vector is the order of the checks. Every row has to fail
// at its own check alone, so whatever else it passes must be acceptable.
inline std::vector<DesignError> sampleErrors()
{
    using namespace standin;
    const Array p = makeColumn({0.5, 0.25, 0.25}), one = makeScalar(1), two = makeScalar(2);
    std::vector<DesignError> rows = designErrors(designP, 1);
    // Row 0 is overwritten whole, inputs included, and the loop below starts at 1 to leave it at
    // three inputs; two more would make five.
    rows.front() = {"not four inputs", 1, {p, one, one}, tableMessage(Msg::inputsRequired, 4)};
    for (size_t r = 1; r < rows.size(); ++r) {
        rows[r].inputs.push_back(two);
        rows[r].inputs.push_back(one);
    }
    const Message mWhole = tableMessage(Msg::mWhole), seedWhole = tableMessage(Msg::seedWhole);
    const Message mScalar = tableMessage(Msg::mScalar), seedScalar = tableMessage(Msg::seedScalar);
    // p sums to 1, which is also K, so the base call suits either Given. 0x1p53 + 2 is the next
    // double after 2^53. The last row's m is a valid whole number, but K = 2 times 2^30 is 2^31,
    // one more than 2^31 - 1.
    const std::vector<DesignError> own = {
        {"m not a scalar", 1, {p, one, makeRow({1, 2}), one}, mScalar},
        {"m logical", 1, {p, one, makeConverted(mxLOGICAL_CLASS, 1, 1, {1}), one}, mScalar},
        {"m complex", 1, {p, one, makeArray(mxDOUBLE_CLASS, 1, 1, true), one}, mScalar},
        {"m negative", 1, {p, one, makeScalar(-1), one}, mWhole},
        {"m not whole", 1, {p, one, makeScalar(2.5), one}, mWhole},
        {"m NaN", 1, {p, one, makeScalar(NAN), one}, mWhole},
        {"m past 2^53", 1, {p, one, makeScalar(0x1p53 + 2), one}, mWhole},
        {"seed not a scalar", 1, {p, one, one, makeArray(mxDOUBLE_CLASS, 0, 0)}, seedScalar},
        {"seed char", 1, {p, one, one, makeArray(mxCHAR_CLASS, 1, 1)}, seedScalar},
        {"seed negative", 1, {p, one, one, makeConverted(mxINT8_CLASS, 1, 1, {-3})},
         seedWhole},
        {"seed infinite", 1, {p, one, one, makeScalar(INFINITY)}, seedWhole},
        {"seed not whole", 1, {p, one, one, makeScalar(0.5)}, seedWhole},
        {"seed past 2^53 in a double", 1, {p, one, one, makeScalar(0x1p53 + 2)}, seedWhole},
        {"an option without a value", 1, {p, one, one, one, makeString("Given")}, tableMessage(Msg::optionPairs)},
        {"an option name not text", 1, {p, one, one, one, one, one}, tableMessage(Msg::optionName)},
        {"an unknown option", 1, {p, one, one, one, makeString("NAME"), makeString("working")},
         tableMessage(Msg::designUnknownOption, "NAME", "Given")},
        {"Given neither", 1, {p, one, one, one, makeString("Given"), makeString("work")},
         tableMessage(Msg::optionValue, "Given", "'working' or 'inclusion'")},
        {"targets not summing to K", 1,
         {makeColumn({0.5, 0.25, 0.5}), one, one, one, makeString("Given"), makeString("inclusion")},
         tableMessage(Msg::pSum)},
        {"a target reaching 1", 1,
         {makeColumn({1 - 1e-12, 0.5, 0.5 - 1e-10}), two, one, one, makeString("Given"), makeString("inclusion")},
         tableMessage(Msg::pReachesOne)},
        {"m K past the host's arrays", 1, {p, two, makeScalar(0x1p30), one},
         tableMessage(Msg::tooLargeOutput)},
    };
    rows.insert(rows.end(), own.begin(), own.end());
    return rows;
}
