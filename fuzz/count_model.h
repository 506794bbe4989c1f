// The harnesses' own model of the counts OrrimundCount and OrrimundRank give:
// N's class and what it holds, read as the help says, and C(N, K) exactly by
// the multiplicative rule in 128-bit steps (each partial product is
// C(N, i + 1) (i + 1) < 2^128), apart from the modules' own arithmetic.
#pragma once

#include "fuzz_call.h"

#include <cstdint>
#include <optional>

struct CountedClass {
    uint64_t n;
    mxClassID cls;   // double or uint64
    uint64_t limit;  // 2^53 or 2^64 - 1
};

// N as both functions read it, or none where they refuse it.
std::optional<CountedClass> countedClass(const mxArray *n);

// The checks both make before their second input, in their helps' order:
// the call's shape, then N.
std::optional<standin::Message> countCallError(const FuzzCall &call);

// The error of a count past what N's class holds.
standin::Message countPastMessage(const CountedClass &c);

// C(n, k), 0 for k > n; false where it passes limit.
bool exactCount(uint64_t n, uint64_t k, uint64_t limit, uint64_t *count);

// The count an output holds, in its class.
uint64_t countIn(const mxArray *column, size_t i);
