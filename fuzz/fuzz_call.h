// A whole gateway call decoded from the fuzzer's bytes: the output count
// (0..3), the inputs (0..4 of them) and the mxMalloc call to refuse, if any,
// under the host the bytes chose.
#pragma once

#include "standin.h"

#include <vector>

struct FuzzCall {
    int outputCount;
    std::vector<standin::Array> inputs;
    int failingMalloc;  // 0: none
};

struct FuzzResult {
    standin::CallResult call;
    size_t largestAllocation;  // bytes; measured only under the sanitizers, else 0
};

// Acts as the host the call names, then makes its inputs.
FuzzCall takeCall(const uint8_t *data, size_t size);

// Runs the call through the stand-in host with its mxMalloc refusal armed,
// noting the largest single allocation made during it.
FuzzResult runCall(standin::Gateway gateway, const FuzzCall &call);

// Elements of the call's full inputs (sparse ones count none): what a call
// may allocate is bounded by these and its documented outputs.
double inputElements(const FuzzCall &call);
