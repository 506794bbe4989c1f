// The errors of OrrimundSample in the order they are checked: those of the
// other design functions for (p, K), each call given a valid m and seed,
// then m, seed and the size of R.
#pragma once

#include "design_errors.h"

inline std::vector<DesignError> sampleErrors()
{
    using namespace standin;
    const Array p = makeColumn({0.5, 0.25, 0.25}), one = makeScalar(1), two = makeScalar(2);
    std::vector<DesignError> rows = designErrors("p", "Korvel:Tessaly:BadPInput", 1);
    rows.front() = {"not four inputs", 1, {p, one, one}, {"Korvel:Tessaly:BadNInput", "4 inputs required."}};
    for (size_t r = 1; r < rows.size(); ++r) {
        rows[r].inputs.push_back(two);
        rows[r].inputs.push_back(one);
    }
    const std::string mWhole = "Input m must be a whole number from 0 to 2^53.";
    const std::string seedWhole = "Input seed must be a whole number from 0 to 2^53.";
    const Message mScalar{"Korvel:Tessaly:BadNInput", "Input m must be a numerical scalar."};
    const Message seedScalar{"Korvel:Tessaly:BadNInput", "Input seed must be a numerical scalar."};
    const std::vector<DesignError> own = {
        {"m not a scalar", 1, {p, one, makeRow({1, 2}), one}, mScalar},
        {"m logical", 1, {p, one, makeConverted(mxLOGICAL_CLASS, 1, 1, {1}), one}, mScalar},
        {"m complex", 1, {p, one, makeArray(mxDOUBLE_CLASS, 1, 1, true), one}, mScalar},
        {"m negative", 1, {p, one, makeScalar(-1), one}, {"Korvel:Tessaly:BadMInput", mWhole}},
        {"m not whole", 1, {p, one, makeScalar(2.5), one}, {"Korvel:Tessaly:BadMInput", mWhole}},
        {"m NaN", 1, {p, one, makeScalar(NAN), one}, {"Korvel:Tessaly:BadMInput", mWhole}},
        {"m past 2^53", 1, {p, one, makeScalar(0x1p53 + 2), one}, {"Korvel:Tessaly:BadMInput", mWhole}},
        {"seed not a scalar", 1, {p, one, one, makeArray(mxDOUBLE_CLASS, 0, 0)}, seedScalar},
        {"seed char", 1, {p, one, one, makeArray(mxCHAR_CLASS, 1, 1)}, seedScalar},
        {"seed negative", 1, {p, one, one, makeConverted(mxINT8_CLASS, 1, 1, {-3})},
         {"Korvel:Tessaly:BadSeedInput", seedWhole}},
        {"seed infinite", 1, {p, one, one, makeScalar(INFINITY)}, {"Korvel:Tessaly:BadSeedInput", seedWhole}},
        {"seed not whole", 1, {p, one, one, makeScalar(0.5)}, {"Korvel:Tessaly:BadSeedInput", seedWhole}},
        {"an option without a value", 1, {p, one, one, one, makeString("Given")},
         {"Korvel:Tessaly:BadOption", "Options must come in name/value pairs."}},
        {"an option name not text", 1, {p, one, one, one, one, one},
         {"Korvel:Tessaly:BadOption", "Each option name must be a character row."}},
        {"an unknown option", 1, {p, one, one, one, makeString("NAME"), makeString("working")},
         {"Korvel:Tessaly:UnknownOption", "Unknown option 'NAME': the options are Given."}},
        {"Given neither", 1, {p, one, one, one, makeString("Given"), makeString("work")},
         {"Korvel:Tessaly:BadOptionValue", "Given must be 'working' or 'inclusion'."}},
        {"targets not summing to K", 1, {makeColumn({0.5, 0.25, 0.5}), one, one, one, makeString("Given"), makeString("inclusion")},
         {"Korvel:Tessaly:BadPInput", "Input p must sum to K."}},
        {"a target reaching 1", 1,
         {makeColumn({1 - 1e-12, 0.5, 0.5 - 1e-10}), two, one, one, makeString("Given"), makeString("inclusion")},
         {"Korvel:Tessaly:BadPInput", "Input p scaled to sum K reaches 1 outside the items with p = 1."}},
        {"m K past the host's arrays", 1, {p, two, makeScalar(0x1p30), one},
         {"Korvel:Tessaly:TooLargeOutput", "Output would be too large."}},
    };
    rows.insert(rows.end(), own.begin(), own.end());
    return rows;
}
