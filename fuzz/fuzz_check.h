// A broken expectation ends the run the way a sanitizer does, so libFuzzer
// keeps the input as a crash.
#pragma once

#include "call_expectations.h"

#include <string>

[[noreturn]] void fuzzFailure(const std::string &what);

inline void require(bool holds, const char *what)
{
    if (!holds)
        fuzzFailure(what);
}

// A fault as call_expectations.h describes it: none when empty.
inline void require(const std::string &fault)
{
    if (!fault.empty())
        fuzzFailure(fault);
}
