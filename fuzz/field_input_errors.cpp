#include "field_input_errors.h"

#include "fuzz_arrays.h"

namespace {

using standin::Message;

bool unreadable(const mxArray *a) { return !(isNumericClass(mxGetClassID(a)) || mxIsLogical(a)) || mxIsSparse(a); }

const mxArray *input(const FuzzCall &call, int i) { return call.inputs[static_cast<size_t>(i)].get(); }

// The help's table, one rule a row: where the rule is broken, its text.
struct Rule {
    bool (*broken)(const FuzzCall &call, size_t n);
    const char *text;
};

const Rule fieldRules[] = {
    {[](const FuzzCall &c, size_t) { return unreadable(input(c, 0)); }, "params must be a full numeric or logical array."},
    {[](const FuzzCall &c, size_t) { return mxGetNumberOfElements(input(c, 0)) < 2; }, "params must have at least two elements."},
    {[](const FuzzCall &c, size_t) { return unreadable(input(c, 1)); }, "locations must be a full numeric or logical array."},
    {[](const FuzzCall &c, size_t) { return mxGetN(input(c, 1)) == 0; }, "locations must have at least one column."},
    {[](const FuzzCall &c, size_t) { return unreadable(input(c, 2)); }, "colors must be a full numeric or logical array."},
    {[](const FuzzCall &c, size_t n) { return mxGetNumberOfElements(input(c, 2)) < n; },
     "colors must have at least as many elements as locations has rows."},
};

}  // namespace

std::optional<Message> fieldInputError(const FuzzCall &call, size_t n)
{
    if (n > 0)
        for (const Rule &rule : fieldRules)
            if (rule.broken(call, n))
                return Message{"Korvel:Tessaly:BadInput", rule.text};
    return std::nullopt;
}
