// A table of calls that must each end with one error, for the tests that
// hold a gateway's checks to their order.
#pragma once

#include "call_expectations.h"

#include <gtest/gtest.h>

#include <vector>

struct ErrorCase {
    std::vector<standin::Array> inputs;
    int outputs;
    standin::Message want;
};

inline void expectErrors(standin::Gateway gateway, const std::vector<ErrorCase> &cases)
{
    for (const auto &c : cases)
        EXPECT_EQ(expectError(standin::call(gateway, c.outputs, c.inputs), c.want), "") << c.want.text;
}
