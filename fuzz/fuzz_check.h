// A broken expectation ends the run the way a sanitizer does, so libFuzzer
// keeps the input as a crash.
#pragma once

#include "call_expectations.h"

#include <cstddef>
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

// sameBits over arrays: which NaN payload a product keeps is the compiler's
// and the CPU's choice (either operand of a commuted multiply).
inline bool sameValues(const double *a, const double *b, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!sameBits(a[i], b[i]))
            return false;
    return true;
}
