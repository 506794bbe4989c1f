// The name/value options' text as the host holds it: a row of characters
// (or '', which no option has), copied out (its first 64 characters, marked
// where cut) and the host's copy given back at once, since Octave never
// reclaims mxArrayToString's block, not even when the call then ends in an
// error; and names and values matched without regard to case.
#pragma once

#include "edge.h"

#include <cctype>
#include <cstdio>
#include <cstring>

struct OptionText {
    char text[72];
};

// False where a is not a character row; the call ends with noMemory's
// failure where the host has no memory for the copy.
inline bool optionTextOf(const mxArray *a, OptionText &out, const char *failure)
{
    if (!mxIsChar(a) || mxGetM(a) > 1 || mxGetNumberOfDimensions(a) > 2)
        return false;
    char *text = mxArrayToString(a);
    if (!text)
        fail(Msg::noMemory, failure);
    std::snprintf(out.text, sizeof out.text, "%.64s%s", text, std::strlen(text) > 64 ? "..." : "");
    mxFree(text);
    return true;
}

inline bool sameOptionName(const char *given, const char *name)
{
    for (; *given && *name; ++given, ++name)
        if (std::tolower(static_cast<unsigned char>(*given)) != std::tolower(static_cast<unsigned char>(*name)))
            return false;
    return *given == *name;
}
