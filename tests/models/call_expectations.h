// What the tests expect of a call through the stand-in host and of the values
// it returns, shared by the unit tests and the fuzz checks. Each gives the
// fault it sees as text (empty when there is none), for either to report.
#pragma once

#include "standin.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

// All 64 bits alike, except that any NaN matches any NaN: the modules promise
// values, not NaN payloads.
inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

inline std::string describe(const std::optional<standin::Message> &m)
{
    return m ? "error '" + m->id + "' \"" + m->text + "\"" : "no error";
}

// The call ended with exactly this error and returned nothing.
inline std::string expectError(const standin::CallResult &result, const standin::Message &want)
{
    if (!result.error || !(*result.error == want))
        return "expected " + describe(want) + ", got " + describe(result.error);
    return result.outputs.empty() ? "" : "an error returned outputs";
}
