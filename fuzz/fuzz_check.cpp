/*
 * Prints the fault to stderr, then aborts without unwinding or running destructors.
 */
#include "fuzz_check.h"

#include <cstdio>
#include <cstdlib>

void fuzzFailure(const std::string &what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

