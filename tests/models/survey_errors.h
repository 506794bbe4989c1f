// The errors of OrrimundTargets, OrrimundEstimate and of OrrimundInclusion's
// listed units and options, in the order they are checked, as
// design_errors.h holds those of p and K: each row a call that fails there
// and passes every check before.
#pragma once

#include "design_errors.h"

// OrrimundTargets(x, n).
inline std::vector<DesignError> targetsErrors()
{
    using namespace standin;
    // The base call has three positive sizes and n = 1. Rows with several faults fix the order of
    // the checks: the NaN row also holds -1 and infinity, and the infinite row also holds -1, so
    // NaN must be found before infinite and infinite before negative. In the last row n = 3 equals
    // the length of {1, 0, 2}, but only two of those sizes are positive.
    const Array x = makeColumn({1, 2, 3}), one = makeScalar(1);
    return {
        {"not two inputs", 1, {x}, tableMessage(Msg::inputsRequired, 2)},
        {"too many outputs", 2, {x, one}, tableMessage(Msg::oneOutputAllowed)},
        {"char x", 1, {makeArray(mxCHAR_CLASS, 3, 1), one}, tableMessage(Msg::xVectorClass)},
        {"sparse x", 1, {makeSparse(3, 1, 2), one}, tableMessage(Msg::xVectorClass)},
        {"not a vector", 1, {makeDouble(2, 2, {1, 2, 3, 4}), one}, tableMessage(Msg::xVector)},
        {"n not one double", 1, {x, makeRow({1, 1})}, tableMessage(Msg::nScalar)},
        {"n not whole", 1, {x, makeScalar(0.5)}, tableMessage(Msg::nDesignWhole)},
        {"NaN", 1, {makeColumn({1, NAN, -1, INFINITY}), one}, tableMessage(Msg::xNaN)},
        {"infinite", 1, {makeColumn({1, -1, INFINITY}), one}, tableMessage(Msg::xInfinite)},
        {"negative", 1, {makeColumn({1, -1, 0}), one}, tableMessage(Msg::xNegative)},
        {"n above the positive sizes", 1, {makeColumn({1, 0, 2}), makeScalar(3)},
         tableMessage(Msg::tooFewPositiveSizes)},
    };
}

// OrrimundInclusion(p, K, units, 'Given', g), after p and K's own rows.
inline std::vector<DesignError> listedErrors()
{
    using namespace standin;
    // Units are numbered from 1 to the three entries of p, so 4 is out of range, and 1.5 gets the
    // same message. The matrix holds only valid numbers, leaving its shape as the one fault. Where
    // no units are given, the option name comes straight after K. The targets 0.5, 0.25 and 0.5
    // sum to 1.25 against K = 1.
    const Array p = makeColumn({0.5, 0.25, 0.25}), one = makeScalar(1), units = makeRow({1, 2});
    return {
        {"units a cell", 1, {p, one, makeArray(mxCELL_CLASS, 1, 1)}, tableMessage(Msg::unitsClass)},
        {"units a matrix", 1, {p, one, makeDouble(2, 2, {1, 2, 1, 2})}, tableMessage(Msg::unitsVector)},
        {"units out of range", 1, {p, one, makeRow({1, 4})}, tableMessage(Msg::unitsRange)},
        {"units not whole", 1, {p, one, makeRow({1.5})}, tableMessage(Msg::unitsRange)},
        {"an option without a value", 1, {p, one, units, makeString("Given")},
         tableMessage(Msg::optionPairs)},
        {"an option name not text", 1, {p, one, units, one, one},
         tableMessage(Msg::optionName)},
        {"an unknown option", 1, {p, one, makeString("NAME"), makeString("syg")},
         tableMessage(Msg::designUnknownOption, "NAME", "Given")},
        {"Given neither", 1, {p, one, makeString("Given"), makeString("both")},
         tableMessage(Msg::optionValue, "Given", "'working' or 'inclusion'")},
        {"targets not summing to K", 1, {makeColumn({0.5, 0.25, 0.5}), one, makeString("Given"), makeString("inclusion")},
         tableMessage(Msg::pSum)},
        {"a target reaching 1", 1,
         {makeColumn({1 - 1e-12, 0.5, 0.5 - 1e-10}), makeScalar(2), makeString("Given"), makeString("inclusion")},
         tableMessage(Msg::pReachesOne)},
    };
}

// OrrimundEstimate(p, K, units, y, 'Given', g, 'Variance', v): its call
// shape, then p and K's rows with the other inputs valid, then its own.
inline std::vector<DesignError> estimateErrors()
{
    using namespace standin;
    // With K = 1 a sample is one column wide, so the scalar unit is one sample of one unit. y has
    // three rows, one for each entry of p; a row below that changes K or p must keep units and y
    // in step.
    const Array p = makeColumn({0.5, 0.25, 0.25}), one = makeScalar(1), unit = makeScalar(1), y = makeColumn({1, 2, 3});
    const Array given = makeString("Given"), working = makeString("working");
    std::vector<DesignError> rows = {
        {"fewer than four inputs", 1, {p, one, unit}, tableMessage(Msg::estimateCall)},
        {"too many outputs", 4, {p, one, unit, y, given, working}, tableMessage(Msg::outputsAllowed, 3)},
    };
    // p and K's own rows, each with valid units, y and Given after them.
    for (DesignError e : designErrors(designP, 3)) {
        // Only rows of exactly p and K can take the inputs added below in their right places. Rows
        // asking for more than three outputs would stop at the output check already listed above.
        if (e.inputs.size() != 2 || e.outputCount > 3)
            continue;
        // The loop variable is a copy, so the shared row is extended freely to six inputs: p, K,
        // units, y and the Given pair.
        e.inputs.insert(e.inputs.end(), {unit, y, given, working});
        rows.push_back(e);
    }
    // Each row alters the base call just enough to reach its check. In the repeat row K is 2 and
    // the samples are (1, 2) and (2, 2), so the second holds unit 2 twice. Unit 2 has p = 0 in the
    // never drawn row; in the certain row it has p = 1 and the sample (1, 3) lacks it. The last
    // row needs two units because its K is 2: its targets sum to 2 within about 1e-10, so the sum
    // passes and the first target, 1e-12 below 1, is what fails.
    const std::vector<DesignError> own = {
        {"units a cell", 1, {p, one, makeArray(mxCELL_CLASS, 1, 1), y, given, working},
         tableMessage(Msg::samplesClass)},
        {"units of another width", 1, {p, one, makeRow({1, 2}), y, given, working}, tableMessage(Msg::samplesColumns)},
        {"units out of range", 1, {p, one, makeScalar(4), y, given, working},
         tableMessage(Msg::unitsRange)},
        {"a unit twice", 1, {p, makeScalar(2), makeDouble(2, 2, {1, 2, 2, 2}), y, given, working},
         tableMessage(Msg::samplesRepeat)},
        {"a unit never drawn", 1, {makeColumn({0.5, 0, 0.5}), one, makeScalar(2), y, given, working},
         tableMessage(Msg::samplesImpossible)},
        {"a certain unit missing", 1, {makeColumn({0.5, 1, 0.5}), makeScalar(2), makeRow({1, 3}), y, given, working},
         tableMessage(Msg::samplesCertain)},
        {"y a cell", 1, {p, one, unit, makeArray(mxCELL_CLASS, 3, 1), given, working},
         tableMessage(Msg::yClass)},
        {"y of other rows", 1, {p, one, unit, makeColumn({1, 2}), given, working},
         tableMessage(Msg::yRows)},
        {"y NaN", 1, {p, one, unit, makeColumn({1, NAN, 3}), given, working}, tableMessage(Msg::yFinite)},
        {"an option without a value", 1, {p, one, unit, y, given},
         tableMessage(Msg::optionPairs)},
        {"an option name not text", 1, {p, one, unit, y, one, working},
         tableMessage(Msg::optionName)},
        {"an unknown option", 1, {p, one, unit, y, makeString("NAME"), working},
         tableMessage(Msg::designUnknownOption, "NAME", "Given and Variance")},
        {"Given neither", 1, {p, one, unit, y, given, makeString("targets")},
         tableMessage(Msg::optionValue, "Given", "'working' or 'inclusion'")},
        {"Variance none of them", 1, {p, one, unit, y, given, working, makeString("Variance"), makeString("jk")},
         tableMessage(Msg::optionValue, "Variance", "'syg', 'ht' or 'hajek'")},
        {"no Given", 1, {p, one, unit, y}, tableMessage(Msg::givenRequired)},
        {"targets not summing to K", 1, {makeColumn({0.5, 0.25, 0.5}), one, unit, y, given, makeString("inclusion")},
         tableMessage(Msg::pSum)},
        {"a target reaching 1", 1,
         {makeColumn({1 - 1e-12, 0.5, 0.5 - 1e-10}), makeScalar(2), makeRow({1, 2}), y, given, makeString("inclusion")},
         tableMessage(Msg::pReachesOne)},
    };
    // These go last because units, y and the options are checked after p and K; a new row belongs
    // at the place of its check.
    rows.insert(rows.end(), own.begin(), own.end());
    return rows;
}
