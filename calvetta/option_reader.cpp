#include "option_reader.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Octave never reclaims mxArrayToString's block, not even when the call then
// ends in an error: the text is copied out and given back at once.
OptionName copiedText(const mxArray *row)
{
    char *text = mxArrayToString(row);
    if (!text)
        fail(Msg::noMemory, "Cannot get memory for an option name.");
    OptionName copy;
    const size_t length = std::strlen(text);
    std::snprintf(copy.text, sizeof copy.text, "%.64s%s", text, length > 64 ? "..." : "");
    mxFree(text);
    return copy;
}

bool characterRow(const mxArray *a) { return mxIsChar(a) && mxGetM(a) <= 1 && mxGetNumberOfDimensions(a) <= 2; }

}  // namespace

OptionName optionName(const mxArray *name)
{
    if (!characterRow(name))
        fail(Msg::optionName);
    return copiedText(name);
}

bool sameName(const char *given, const char *name)
{
    for (; *given && *name; ++given, ++name)
        if (std::tolower(static_cast<unsigned char>(*given)) != std::tolower(static_cast<unsigned char>(*name)))
            return false;
    return *given == *name;
}

double optionScalar(const mxArray *value, const char *name, const char *what)
{
    if (!realScalar(value))
        fail(Msg::optionValue, name, what);
    return mxGetScalar(value);
}

uint64_t optionWhole(const mxArray *value, const char *name, const WholeRange &range, const char *what)
{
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
    if (x != 0 && x != 1)
        fail(Msg::optionValue, name, what);
    return x == 1;
}

int optionChoice(const mxArray *value, const char *name, const char *const *choices, int count, const char *what)
{
    if (!characterRow(value) || mxGetNumberOfElements(value) > 16)
        fail(Msg::optionValue, name, what);
    const OptionName given = copiedText(value);
    for (int i = 0; i < count; ++i)
        if (sameName(given.text, choices[i]))
            return i;
    fail(Msg::optionValue, name, what);
}
