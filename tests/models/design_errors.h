// The errors of OrrimundInclusion and OrrimundWorking in the order they are
// checked: the one table the unit tests hold the modules to and the test of
// the help holds the help files to. Each row names a call that fails there
// and passes every check before.
#pragma once

#include "design_arguments.h"
#include "standin.h"
#include "table_messages.h"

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

// names: designP or designPik; outputs the most allowed.
inline std::vector<DesignError> designErrors(const DesignNames &names, int outputs)
{
    using namespace standin;
    const Array p = makeColumn({0.5, 0.25, 0.25}), one = makeScalar(1);
    const Message notFullReal = tableMessage(names.notFullReal), kScalar = tableMessage(Msg::kScalar);
    const Message kWhole = tableMessage(Msg::designK);
    std::vector<DesignError> rows = {
        {"not two inputs", 1, {p}, tableMessage(Msg::inputsRequired, 2)},
        {"too many outputs", outputs + 1, {p, one},
         outputs == 1 ? tableMessage(Msg::oneOutputAllowed) : tableMessage(Msg::outputsAllowed, outputs)},
        {"not full real numeric or logical", 1, {makeArray(mxCHAR_CLASS, 3, 1), one}, notFullReal},
        {"sparse", 1, {makeSparse(3, 1, 2), one}, notFullReal},
        {"complex", 1, {makeArray(mxDOUBLE_CLASS, 3, 1, true), one}, notFullReal},
        {"not a vector", 1, {makeDouble(2, 2, {0.5, 0.5, 0.5, 0.5}), makeScalar(2)}, tableMessage(names.notVector)},
        {"K not one double", 1, {p, makeRow({1, 1})}, kScalar},
        {"K complex", 1, {p, makeArray(mxDOUBLE_CLASS, 1, 1, true)}, kScalar},
        {"K sparse", 1, {p, makeSparse(1, 1, 1)}, kScalar},
        {"K negative", 1, {p, makeScalar(-1)}, kWhole},
        {"K not whole", 1, {p, makeScalar(1.5)}, kWhole},
        {"NaN", 1, {makeColumn({0.5, NAN, 0.5}), one}, tableMessage(names.notANumber)},
        {"outside [0, 1]", 1, {makeColumn({0.5, 1.5, -0.5}), one}, tableMessage(names.outOfRange)},
        {"more items at 1 than K", 1, {makeColumn({1, 1, 0}), one}, tableMessage(Msg::tooManyCertain, names.vector)},
        {"fewer items above 0 than K", 1, {makeColumn({0.5, 0.5, 0}), makeScalar(3)},
         tableMessage(Msg::tooFewPossible, names.vector)},
    };
    if (&names == &designPik) {
        rows.push_back({"sum not K within 1e-9 K", 1, {makeColumn({0.5, 0.25, 0.25 + 1e-8}), one},
                        tableMessage(Msg::pikSum)});
        rows.push_back({"a target reaches 1", 1, {makeColumn({1 - 1e-12, 0.5, 0.5 - 1e-10}), makeScalar(2)},
                        tableMessage(Msg::pikReachesOne)});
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
// "identifier  text" (a text may go on in the comment lines below), or "".
inline std::string firstUnlistedDesignError(const std::string &path, const std::vector<DesignError> &rows)
{
    std::ifstream file(path);
    std::string text;
    for (std::string line; std::getline(file, line);)
        for (char c : line.substr(line.compare(0, 1, "%") == 0 ? 1 : 0) + " ")
            if (c != ' ' || (!text.empty() && text.back() != ' '))
                text += c;
    size_t at = 0;
    for (const auto &e : rows) {
        at = text.find(e.message.id + " " + e.message.text, at);
        if (at == std::string::npos)
            return e.message.text;
    }
    return "";
}
