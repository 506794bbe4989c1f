/*
 * Models the input checks as an ordered table of rules and returns the message of the first rule a
 * call breaks. The order of the rows is part of the model: a call with several faults is expected
 * to report the earliest.
 */
#include "field_input_errors.h"

#include "fuzz_arrays.h"
#include "table_messages.h"

namespace {

using standin::Message;

bool unreadable(const mxArray *a) { return !(isNumericClass(mxGetClassID(a)) || mxIsLogical(a)) || mxIsSparse(a); }

const mxArray *input(const FuzzCall &call, int i) { return call.inputs[static_cast<size_t>(i)].get(); }

// The help's table, one rule a row: where the rule is broken, its text.
struct Rule {
    // n is the number of items; of the rows below, only the one for the colors count reads it.
    bool (*broken)(const FuzzCall &call, size_t n);
    Msg message;
};

const Rule fieldRules[] = {
    {[](const FuzzCall &c, size_t) { return unreadable(input(c, 0)); }, Msg::paramsClass},
    {[](const FuzzCall &c, size_t) { return mxGetNumberOfElements(input(c, 0)) < 2; }, Msg::paramsCount},
    {[](const FuzzCall &c, size_t) { return unreadable(input(c, 1)); }, Msg::locationsClass},
    {[](const FuzzCall &c, size_t) { return mxGetN(input(c, 1)) == 0; }, Msg::locationsColumns},
    {[](const FuzzCall &c, size_t) { return unreadable(input(c, 2)); }, Msg::colorsClass},
    {[](const FuzzCall &c, size_t n) { return mxGetNumberOfElements(input(c, 2)) < n; },
     Msg::colorsCount},
};

}  // namespace

// With n > 0 the rules index inputs 0 to 2 unchecked, so the call must hold at least three.
std::optional<Message> fieldInputError(const FuzzCall &call, size_t n)
{
    if (n > 0)
        for (const Rule &rule : fieldRules)
            if (rule.broken(call, n))
                return tableMessage(rule.message);
    return std::nullopt;
}
