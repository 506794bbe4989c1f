// CalvettaSample through the stand-in host, as the unit tests call it.
#pragma once

#include "call_expectations.h"
#include "standin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct SampleField {
    std::vector<double> locations, colors;
};

inline standin::CallResult sampleCall(double bv, double bh, const SampleField &f, double sweeps, double seed)
{
    return standin::call(mexFunction, 1,
                         {standin::makeRow({bv, bh}), standin::makeColumn(f.locations), standin::makeColumn(f.colors),
                          standin::makeScalar(sweeps), standin::makeScalar(seed)});
}

// The colors a successful call returned; empty, with a failure, otherwise.
inline std::vector<double> sampled(double bv, double bh, const SampleField &f, double sweeps, double seed)
{
    const standin::CallResult result = sampleCall(bv, bh, f, sweeps, seed);
    EXPECT_FALSE(result.error) << describe(result.error);
    if (result.error)
        return {};
    EXPECT_EQ(result.scratchHeld, 0u);
    return standin::values<double>(result.outputs[0]);
}
