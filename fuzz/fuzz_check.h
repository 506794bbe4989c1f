// A broken expectation ends the run the way a sanitizer does, so libFuzzer
// keeps the input as a crash.
#pragma once

#include "standin.h"

#include <optional>
#include <string>

[[noreturn]] void fuzzFailure(const std::string &what);

inline void require(bool holds, const char *what)
{
    if (!holds)
        fuzzFailure(what);
}

std::string describe(const std::optional<standin::Message> &m);
