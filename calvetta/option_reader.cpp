/*
 * Checks option names and values and converts them, ending the call through fail at the first that
 * does not fit, so callers need no error path.
 */
#include "option_reader.h"

OptionText optionName(const mxArray *name)
{
    OptionText copy;
    if (!optionTextOf(name, copy, "Cannot get memory for an option name."))
        fail(Msg::optionName);
    return copy;
}

double optionScalar(const mxArray *value, const char *name, const char *what)
{
    if (!realScalar(value))
        fail(Msg::optionValue, name, what);
    return mxGetScalar(value);
}

uint64_t optionWhole(const mxArray *value, const char *name, const WholeRange &range, const char *what)
{
    // Called for its check alone: its double would round a 64-bit integer such as 2^53 + 1, so
    // readWhole takes the value from the mxArray itself.
    optionScalar(value, name, what);
    uint64_t whole = 0;
    if (readWhole(value, range, &whole) != Whole::within)
        fail(Msg::optionValue, name, what);
    return whole;
}

bool optionFlag(const mxArray *value, const char *name)
{
    const char *what = "true or false";
    const bool scalar = (mxIsLogical(value) && mxGetNumberOfElements(value) == 1) || realScalar(value);
    if (!scalar || mxIsSparse(value))
        fail(Msg::optionValue, name, what);
    const double x = mxGetScalar(value);
    // NaN differs from both 0 and 1, so it is refused here too.
    if (x != 0 && x != 1)
        fail(Msg::optionValue, name, what);
    return x == 1;
}

int optionChoice(const mxArray *value, const char *name, const char *const *choices, int count, const char *what)
{
    OptionText given;
    // The length is tested first, so a text of 17 or more elements is refused without being
    // copied.
    if (mxGetNumberOfElements(value) > 16 || !optionTextOf(value, given, "Cannot get memory for an option name."))
        fail(Msg::optionValue, name, what);
    for (int i = 0; i < count; ++i)
        if (sameOptionName(given.text, choices[i]))
            return i;
    fail(Msg::optionValue, name, what);
}
