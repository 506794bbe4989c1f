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
    const Array x = makeColumn({1, 2, 3}), one = makeScalar(1);
    const std::string id = "Korvel:Tessaly:BadXInput";
    return {
        {"not two inputs", 1, {x}, {"Korvel:Tessaly:BadNInput", "2 inputs required."}},
        {"too many outputs", 2, {x, one}, {"Korvel:Tessaly:BadNInput", "At most 1 output allowed."}},
        {"char x", 1, {makeArray(mxCHAR_CLASS, 3, 1), one}, {id, "Input x must be a full real numerical vector."}},
        {"sparse x", 1, {makeSparse(3, 1, 2), one}, {id, "Input x must be a full real numerical vector."}},
        {"not a vector", 1, {makeDouble(2, 2, {1, 2, 3, 4}), one}, {id, "Input x must be a vector."}},
        {"n not one double", 1, {x, makeRow({1, 1})}, {"Korvel:Tessaly:BadNInput", "Input n must be a numerical scalar."}},
        {"n not whole", 1, {x, makeScalar(0.5)}, {"Korvel:Tessaly:BadKInput", "Input n must be a non-negative whole number."}},
        {"NaN", 1, {makeColumn({1, NAN, -1, INFINITY}), one}, {id, "Input x must not hold NaN."}},
        {"infinite", 1, {makeColumn({1, -1, INFINITY}), one}, {id, "Input x must be finite."}},
        {"negative", 1, {makeColumn({1, -1, 0}), one}, {id, "Input x must not be negative."}},
        {"n above the positive sizes", 1, {makeColumn({1, 0, 2}), makeScalar(3)},
         {"Korvel:Tessaly:BadKInput", "Input n is larger than the number of units with x > 0."}},
    };
}

// OrrimundInclusion(p, K, units, 'Given', g), after p and K's own rows.
inline std::vector<DesignError> listedErrors()
{
    using namespace standin;
    const Array p = makeColumn({0.5, 0.25, 0.25}), one = makeScalar(1), units = makeRow({1, 2});
    const std::string id = "Korvel:Tessaly:BadUnitsInput";
    return {
        {"units a cell", 1, {p, one, makeArray(mxCELL_CLASS, 1, 1)}, {id, "Input units must be a full real numerical vector."}},
        {"units a matrix", 1, {p, one, makeDouble(2, 2, {1, 2, 1, 2})}, {id, "Input units must be a vector."}},
        {"units out of range", 1, {p, one, makeRow({1, 4})}, {id, "Input units must hold whole numbers from 1 to numel(p)."}},
        {"units not whole", 1, {p, one, makeRow({1.5})}, {id, "Input units must hold whole numbers from 1 to numel(p)."}},
        {"an option without a value", 1, {p, one, units, makeString("Given")},
         {"Korvel:Tessaly:BadOption", "Options must come in name/value pairs."}},
        {"an option name not text", 1, {p, one, units, one, one},
         {"Korvel:Tessaly:BadOption", "Each option name must be a character row."}},
        {"an unknown option", 1, {p, one, makeString("NAME"), makeString("syg")},
         {"Korvel:Tessaly:UnknownOption", "Unknown option 'NAME': the options are Given."}},
        {"Given neither", 1, {p, one, makeString("Given"), makeString("both")},
         {"Korvel:Tessaly:BadOptionValue", "Given must be 'working' or 'inclusion'."}},
        {"targets not summing to K", 1, {makeColumn({0.5, 0.25, 0.5}), one, makeString("Given"), makeString("inclusion")},
         {"Korvel:Tessaly:BadPInput", "Input p must sum to K."}},
        {"a target reaching 1", 1,
         {makeColumn({1 - 1e-12, 0.5, 0.5 - 1e-10}), makeScalar(2), makeString("Given"), makeString("inclusion")},
         {"Korvel:Tessaly:BadPInput", "Input p scaled to sum K reaches 1 outside the items with p = 1."}},
    };
}

// OrrimundEstimate(p, K, units, y, 'Given', g, 'Variance', v): its call
// shape, then p and K's rows with the other inputs valid, then its own.
inline std::vector<DesignError> estimateErrors()
{
    using namespace standin;
    const Array p = makeColumn({0.5, 0.25, 0.25}), one = makeScalar(1), unit = makeScalar(1), y = makeColumn({1, 2, 3});
    const Array given = makeString("Given"), working = makeString("working");
    const std::string units = "Korvel:Tessaly:BadUnitsInput", values = "Korvel:Tessaly:BadYInput";
    std::vector<DesignError> rows = {
        {"fewer than four inputs", 1, {p, one, unit}, {"Korvel:Tessaly:BadNInput", "4 inputs and the option Given required."}},
        {"too many outputs", 4, {p, one, unit, y, given, working}, {"Korvel:Tessaly:BadNInput", "At most 3 outputs allowed."}},
    };
    // p and K's own rows, each with valid units, y and Given after them.
    for (DesignError e : designErrors("p", "Korvel:Tessaly:BadPInput", 3)) {
        if (e.inputs.size() != 2 || e.outputCount > 3)
            continue;
        e.inputs.insert(e.inputs.end(), {unit, y, given, working});
        rows.push_back(e);
    }
    const std::vector<DesignError> own = {
        {"units a cell", 1, {p, one, makeArray(mxCELL_CLASS, 1, 1), y, given, working},
         {units, "Input units must be a full real numerical matrix."}},
        {"units of another width", 1, {p, one, makeRow({1, 2}), y, given, working}, {units, "Input units must have K columns."}},
        {"units out of range", 1, {p, one, makeScalar(4), y, given, working},
         {units, "Input units must hold whole numbers from 1 to numel(p)."}},
        {"a unit twice", 1, {p, makeScalar(2), makeDouble(2, 2, {1, 2, 2, 2}), y, given, working},
         {units, "Input units must not repeat a unit within a sample."}},
        {"a unit never drawn", 1, {makeColumn({0.5, 0, 0.5}), one, makeScalar(2), y, given, working},
         {units, "Input units must not hold a unit with p = 0."}},
        {"a certain unit missing", 1, {makeColumn({0.5, 1, 0.5}), makeScalar(2), makeRow({1, 3}), y, given, working},
         {units, "Input units must hold every unit with p = 1 in each sample."}},
        {"y a cell", 1, {p, one, unit, makeArray(mxCELL_CLASS, 3, 1), given, working},
         {values, "Input y must be a full real numerical matrix."}},
        {"y of other rows", 1, {p, one, unit, makeColumn({1, 2}), given, working},
         {values, "Input y must have numel(p) rows, or K rows for one sample."}},
        {"y NaN", 1, {p, one, unit, makeColumn({1, NAN, 3}), given, working}, {values, "Input y must be finite."}},
        {"an option without a value", 1, {p, one, unit, y, given},
         {"Korvel:Tessaly:BadOption", "Options must come in name/value pairs."}},
        {"an option name not text", 1, {p, one, unit, y, one, working},
         {"Korvel:Tessaly:BadOption", "Each option name must be a character row."}},
        {"an unknown option", 1, {p, one, unit, y, makeString("NAME"), working},
         {"Korvel:Tessaly:UnknownOption", "Unknown option 'NAME': the options are Given and Variance."}},
        {"Given neither", 1, {p, one, unit, y, given, makeString("targets")},
         {"Korvel:Tessaly:BadOptionValue", "Given must be 'working' or 'inclusion'."}},
        {"Variance none of them", 1, {p, one, unit, y, given, working, makeString("Variance"), makeString("jk")},
         {"Korvel:Tessaly:BadOptionValue", "Variance must be 'syg', 'ht' or 'hajek'."}},
        {"no Given", 1, {p, one, unit, y}, {"Korvel:Tessaly:MissingOption", "Option Given is required: 'working' or 'inclusion'."}},
        {"targets not summing to K", 1, {makeColumn({0.5, 0.25, 0.5}), one, unit, y, given, makeString("inclusion")},
         {"Korvel:Tessaly:BadPInput", "Input p must sum to K."}},
        {"a target reaching 1", 1,
         {makeColumn({1 - 1e-12, 0.5, 0.5 - 1e-10}), makeScalar(2), makeRow({1, 2}), y, given, makeString("inclusion")},
         {"Korvel:Tessaly:BadPInput", "Input p scaled to sum K reaches 1 outside the items with p = 1."}},
    };
    rows.insert(rows.end(), own.begin(), own.end());
    return rows;
}
