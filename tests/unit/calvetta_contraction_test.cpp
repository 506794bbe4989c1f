// Every weight is exp(betaV * v + betaH * h). Fused into one multiply-add
// (aarch64 does so by default, x86-64 with FMA) the sum is rounded once
// instead of twice, and P leaves the definition. Built as the module is
// built, Calvetta equals the unfused model on every CPU. The same test over
// a copy of Calvetta compiled with contraction (calvetta_fused_unit, built
// with CALVETTA_FUSED) shows that these grids tell the difference: there P
// must differ from the model, which fails if the model itself were fused.
#include "calvetta_model.h"
#include "standin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Three items to a cell on a 4 x 6 block, of two colours, so that counts of
// 3, 5 and 6 meet each weight: a product with 0, 1, 2 or 4 is exact, and
// fusing it changes nothing.
struct Fixture {
    std::vector<double> locations, colors;
};

Fixture crowdedBlock()
{
    Fixture f;
    std::mt19937_64 g(5);
    for (int cell = 1; cell <= 24; ++cell)
        for (int item = 0; item < 3; ++item) {
            f.locations.push_back(cell);
            f.colors.push_back(std::uniform_int_distribution<int>(1, 2)(g));
        }
    return f;
}

// Items whose P differs in any bit from the model's, over random weights.
int differences(const Fixture &f, int trials)
{
    std::mt19937_64 g(17);
    std::uniform_real_distribution<double> weight(-3, 3);
    const int64_t n = static_cast<int64_t>(f.locations.size());
    int differing = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const double betaV = weight(g), betaH = weight(g);
        std::vector<double> model(f.locations.size());
        calvetta_model::likelihood(betaV, betaH, n, f.locations.data(), f.colors.data(), model.data());
        const auto result = standin::call(mexFunction, 2,
                                          {standin::makeRow({betaV, betaH}), standin::makeColumn(f.locations),
                                           standin::makeColumn(f.colors)});
        EXPECT_FALSE(result.error);
        if (result.error)
            return -1;
        const std::vector<double> p = standin::values<double>(result.outputs[1]);
        for (int64_t s = 0; s < n; ++s)
            differing += std::memcmp(&p[s], &model[s], sizeof(double)) != 0;
    }
    return differing;
}

#if defined(CALVETTA_FUSED)

TEST(CalvettaContraction, FusedBuildLeavesTheDefinition)
{
#if defined(__x86_64__)
    if (!__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "this CPU has no fused multiply-add";
#endif
    EXPECT_GT(differences(crowdedBlock(), 100), 0);
}

#else

TEST(CalvettaContraction, ModuleBuildKeepsTheDefinition)
{
    EXPECT_EQ(differences(crowdedBlock(), 100), 0);
}

#endif

}  // namespace
