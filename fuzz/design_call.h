// Calls of the design functions decoded from the fuzzer's bytes: the output
// count, the inputs (p or pik from a table of hard values, K), and the checks
// the documented behaviour allows on what came back.
#pragma once

#include "standin.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct DesignCall {
    int outputCount;
    std::vector<standin::Array> inputs;
    std::vector<double> p;  // as passed, when inputs are (p, K)
    int k;
};

// Byte 0: outputs (0..3); byte 1: K (low 4 bits), the input shape (bit 4:
// one input only, bit 5: a 2 x n matrix) and, with bit 6, the free values
// rescaled to sum to K less the ones; then one byte per value.
DesignCall takeDesignCall(const uint8_t *data, size_t size);

// The outputs of the call through the stand-in host; none where it was
// refused, which must be by one of the documented checks. A successful call
// must give back all its scratch.
std::vector<standin::Array> runDesignCall(const DesignCall &call);

// pi and, when given, pi_ij against the exact design, within the help's bounds.
void checkInclusion(const std::vector<double> &p, int k, const std::vector<double> &pi, const std::vector<double> *pikl);

// The design of the working p has the targets of pik to 1e-12.
void checkWorking(const std::vector<double> &pik, int k, const std::vector<double> &p);
