// The errors of OrrimundInclusion and OrrimundWorking in the order they are
// checked: the one table the unit tests hold the modules to and the test of
// the help holds the help files to. Each row names a call that fails there
// and passes every check before.
#pragma once

#include "standin.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct DesignError {
    const char *condition;
    int outputCount;
    std::vector<standin::Array> inputs;
    standin::Message message;
};

// vector is "p" or "pik", id its identifier; outputs the most allowed.
inline std::vector<DesignError> designErrors(const std::string &vector, const std::string &id, int outputs)
{
    using namespace standin;
    const Array p = makeColumn({0.5, 0.25, 0.25}), one = makeScalar(1);
    const std::string in = "Input " + vector;
    std::vector<DesignError> rows = {
        {"not two inputs", 1, {p}, {"Korvel:Tessaly:BadNInput", "2 inputs required."}},
        {"too many outputs", outputs + 1, {p, one},
         {"Korvel:Tessaly:BadNInput", outputs == 1 ? "At most 1 output allowed." : "At most 2 outputs allowed."}},
        {"not full real numeric or logical", 1, {makeArray(mxCHAR_CLASS, 3, 1), one},
         {id, in + " must be a full real numerical vector."}},
        {"sparse", 1, {makeSparse(3, 1, 2), one}, {id, in + " must be a full real numerical vector."}},
        {"complex", 1, {makeArray(mxDOUBLE_CLASS, 3, 1, true), one}, {id, in + " must be a full real numerical vector."}},
        {"not a vector", 1, {makeDouble(2, 2, {0.5, 0.5, 0.5, 0.5}), makeScalar(2)}, {id, in + " must be a vector."}},
        {"K not one double", 1, {p, makeRow({1, 1})}, {"Korvel:Tessaly:BadNInput", "Input K must be a numerical scalar."}},
        {"K complex", 1, {p, makeArray(mxDOUBLE_CLASS, 1, 1, true)},
         {"Korvel:Tessaly:BadNInput", "Input K must be a numerical scalar."}},
        {"K sparse", 1, {p, makeSparse(1, 1, 1)}, {"Korvel:Tessaly:BadNInput", "Input K must be a numerical scalar."}},
        {"K negative", 1, {p, makeScalar(-1)}, {"Korvel:Tessaly:BadKInput", "Input K must be a non-negative whole number."}},
        {"K not whole", 1, {p, makeScalar(1.5)}, {"Korvel:Tessaly:BadKInput", "Input K must be a non-negative whole number."}},
        {"NaN", 1, {makeColumn({0.5, NAN, 0.5}), one}, {id, in + " must not hold NaN."}},
        {"outside [0, 1]", 1, {makeColumn({0.5, 1.5, -0.5}), one}, {id, in + " must lie in [0, 1]."}},
        {"more items at 1 than K", 1, {makeColumn({1, 1, 0}), one},
         {"Korvel:Tessaly:BadKInput", "Input K is smaller than the number of items with " + vector + " = 1."}},
        {"fewer items above 0 than K", 1, {makeColumn({0.5, 0.5, 0}), makeScalar(3)},
         {"Korvel:Tessaly:BadKInput", "Input K is larger than the number of items with " + vector + " > 0."}},
    };
    if (vector == "pik") {
        rows.push_back({"sum not K within 1e-9 K", 1, {makeColumn({0.5, 0.25, 0.25 + 1e-8}), one},
                        {id, "Input pik must sum to K."}});
        rows.push_back({"a target reaches 1", 1, {makeColumn({1 - 1e-12, 0.5, 0.5 - 1e-10}), makeScalar(2)},
                        {id, "Input pik scaled to sum K reaches 1 outside the items with pik = 1."}});
    }
    return rows;
}

// The first row whose call does not fail with its message, or "".
inline std::string firstUnmetDesignError(const std::vector<DesignError> &rows)
{
    for (const auto &e : rows) {
        const auto result = standin::call(mexFunction, e.outputCount, e.inputs);
        if (!result.error || !(*result.error == e.message))
            return std::string(e.condition) + ": " + (result.error ? result.error->text : "no error");
    }
    return "";
}

// The first row the help file at path does not list, in order, as
// "identifier  text", or "".
inline std::string firstUnlistedDesignError(const std::string &path, const std::vector<DesignError> &rows)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    size_t at = 0;
    for (const auto &e : rows) {
        at = text.str().find(e.message.id + "  " + e.message.text, at);
        if (at == std::string::npos)
            return e.message.text;
    }
    return "";
}
