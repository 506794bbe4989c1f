// The parametric bootstrap: its replicates made as documented (random
// colours, the sampler's sweeps, the fit), the same bits for any thread
// count, its summary's quantiles and spread by their definitions, its
// spread against that of fits of independent fields drawn at the same
// weights, and failed replicates counted and left out.
#include "call_expectations.h"
#include "counter_random.h"
#include "fit/field_bootstrap.h"
#include "census/field_census.h"
#include "sampler/field_sampler.h"
#include "standin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using standin::Array;
using standin::CallResult;

const Scratch plainScratch{[](size_t bytes, const char *) { return std::malloc(bytes); }, std::free};
const FitSettings settings{1e-12, 100};

std::vector<double> gridLocations(int n)
{
    std::vector<double> locations(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s)
        locations[static_cast<size_t>(s)] = s + 1;
    return locations;
}

// A field drawn at the weights from colours 1 + s mod 7, by the sampler.
std::vector<double> drawnField(const std::vector<double> &locations, double bv, double bh, uint64_t seed,
                               uint64_t sweeps)
{
    const int64_t n = static_cast<int64_t>(locations.size());
    std::vector<double> colors(locations.size());
    for (size_t s = 0; s < colors.size(); ++s)
        colors[s] = 1 + static_cast<double>(s % 7);
    std::vector<uint8_t> drawn(locations.size());
    EXPECT_TRUE(sampleField({bv, bh, n, locations.data(), colors.data(), sweeps, seed, drawn.data()}, Workers{},
                            plainScratch));
    return std::vector<double>(drawn.begin(), drawn.end());
}

FieldFit fitField(const std::vector<double> &locations, const std::vector<double> &colors, const double start[2])
{
    const FieldCensus census =
        takeCensus({static_cast<int64_t>(locations.size()), locations.data(), colors.data(), nullptr}, plainScratch);
    return fitCensus(census, start, settings);
}

// Replicate r as the header states it, written out step by step.
TEST(CalvettaFitBootstrap, ReplicatesAsDocumented)
{
    const std::vector<double> locations = gridLocations(600);
    const BootstrapTask task{{0.45, 0.8}, 600, locations.data(), 3, 30, 77, settings};
    const BootstrapFits fits = bootstrapFits(task, Workers{}, plainScratch);
    ASSERT_TRUE(fits.finished);
    for (int64_t r = 0; r < 3; ++r) {
        const RandomBlock k = randomBlock(77, 0x626F6F74u, static_cast<uint64_t>(r));
        const uint64_t key = uint64_t{k[0]} | uint64_t{k[1]} << 32;
        std::vector<double> colors(600);
        for (size_t s = 0; s < colors.size(); ++s) {
            const RandomBlock b = randomBlock(key, UINT64_MAX, s);
            colors[s] = 1 + std::floor(7 * openUniform(b[0], b[1]));
        }
        std::vector<uint8_t> drawn(600);
        ASSERT_TRUE(sampleField({0.45, 0.8, 600, locations.data(), colors.data(), 30, key, drawn.data()}, Workers{},
                                plainScratch));
        const FieldFit want = fitField(locations, std::vector<double>(drawn.begin(), drawn.end()), task.estimate);
        EXPECT_TRUE(sameBits(fits.params[static_cast<size_t>(r)], want.params[0])) << r;
        EXPECT_TRUE(sameBits(fits.params[static_cast<size_t>(3 + r)], want.params[1])) << r;
        EXPECT_EQ(fits.usable[static_cast<size_t>(r)], want.end == FitEnd::converged) << r;
    }
}

// Quantiles (Octave's method 5) and the spread, by their definitions.
TEST(CalvettaFitBootstrap, Summary)
{
    BootstrapFits fits{{4, 1, 3, 2, 100, 10, 40, 30, 20, -5}, {1, 1, 1, 1, 0}, true};
    const BootstrapSummary s = summarise(fits, 0.5);
    EXPECT_EQ(s.failed, 1);
    EXPECT_EQ(s.interval[0][0], 1.5);  // q = 0.25 of 1, 2, 3, 4: at 1.5
    EXPECT_EQ(s.interval[1][0], 3.5);
    EXPECT_EQ(s.interval[0][1], 15);
    EXPECT_EQ(s.interval[1][1], 35);
    EXPECT_NEAR(s.se[0], std::sqrt(5.0 / 3), 1e-15);
    EXPECT_NEAR(s.se[1], std::sqrt(500.0 / 3), 1e-13);
    const BootstrapSummary wide = summarise(fits, 0.9);  // beyond the first and last: held to them
    EXPECT_EQ(wide.interval[0][0], 1);
    EXPECT_EQ(wide.interval[1][0], 4);
    const BootstrapSummary none = summarise({{1, 2}, {0}, true}, 0.95);
    EXPECT_TRUE(std::isnan(none.se[0]) && std::isnan(none.interval[0][0]) && std::isnan(none.interval[1][1]));
    const BootstrapSummary one = summarise({{1, 2}, {1}, true}, 0.95);
    EXPECT_TRUE(std::isnan(one.se[1]));
    EXPECT_EQ(one.interval[0][1], 2);
}

// The bootstrap's spread is that of fits of fields drawn independently at
// the estimate (fixed seeds; the two spreads of 40 fits each agree to
// about 16% at one standard error).
TEST(CalvettaFitBootstrap, SpreadOfIndependentFields)
{
    const std::vector<double> locations = gridLocations(1000);
    const double truth[2] = {0.45, 0.8};
    std::vector<double> fitted[2];
    for (uint64_t f = 0; f < 40; ++f) {
        const FieldFit fit = fitField(locations, drawnField(locations, truth[0], truth[1], 1000 + f, 100), truth);
        ASSERT_EQ(fit.end, FitEnd::converged);
        fitted[0].push_back(fit.params[0]);
        fitted[1].push_back(fit.params[1]);
    }
    const BootstrapTask task{{truth[0], truth[1]}, 1000, locations.data(), 40, 100, 5, settings};
    const BootstrapSummary s = summarise(bootstrapFits(task, Workers{}, plainScratch), 0.95);
    EXPECT_EQ(s.failed, 0);
    std::vector<double> both = fitted[0];
    both.insert(both.end(), fitted[1].begin(), fitted[1].end());
    const BootstrapSummary direct = summarise({both, std::vector<uint8_t>(40, 1), true}, 0.95);
    for (int w = 0; w < 2; ++w)
        EXPECT_NEAR(s.se[w] / direct.se[w], 1, 0.4) << w << ": " << s.se[w] << " against " << direct.se[w];
}

CallResult bootstrapCall(const std::vector<double> &locations, const std::vector<double> &colors,
                         std::vector<Array> options)
{
    std::vector<Array> inputs{standin::makeColumn(locations), standin::makeColumn(colors)};
    inputs.insert(inputs.end(), options.begin(), options.end());
    return standin::call(mexFunction, 3, inputs);
}

std::vector<double> field(const CallResult &r, const char *name)
{
    return standin::asDoubles(mxGetField(r.outputs[2].get(), 0, name));
}

// Through the gateway: se the bootstrap's, the same bits on 1 and 4
// threads, another seed other replicates, scratch given back.
TEST(CalvettaFitBootstrap, ThroughTheGateway)
{
    const std::vector<double> locations = gridLocations(20000);  // enough work for the sampler's threads
    const std::vector<double> colors = drawnField(locations, 0.45, 0.8, 9, 30);
    const std::vector<Array> options{standin::makeString("Bootstrap"), standin::makeScalar(4),
                                     standin::makeString("BurnIn"), standin::makeScalar(5),
                                     standin::makeString("Seed"), standin::makeScalar(3)};
    CallResult one, four;
    {
        standin::ThreadSetting threads("1");
        one = bootstrapCall(locations, colors, options);
    }
    {
        standin::ThreadSetting threads("4");
        four = bootstrapCall(locations, colors, options);
    }
    ASSERT_FALSE(one.error) << describe(one.error);
    ASSERT_FALSE(four.error) << describe(four.error);
    EXPECT_EQ(one.scratchHeld, 0u);
    const std::vector<double> replicates = field(one, "replicates");
    ASSERT_EQ(replicates.size(), 8u);
    EXPECT_EQ(mxGetM(mxGetField(one.outputs[2].get(), 0, "replicates")), 4u);
    for (size_t i = 0; i < replicates.size(); ++i)
        EXPECT_TRUE(sameBits(replicates[i], field(four, "replicates")[i])) << i;
    const BootstrapSummary s = summarise({replicates, std::vector<uint8_t>(4, 1), true}, 0.95);
    const std::vector<double> se = standin::asDoubles(one.outputs[1].get()), interval = field(one, "interval");
    EXPECT_TRUE(sameBits(se[0], s.se[0]) && sameBits(se[1], s.se[1]));
    EXPECT_TRUE(sameBits(interval[0], s.interval[0][0]) && sameBits(interval[3], s.interval[1][1]));
    EXPECT_EQ(field(one, "failed")[0], 0);
    EXPECT_NE(field(one, "naiveSE")[0], se[0]);
    std::vector<Array> reseeded = options;
    reseeded[5] = standin::makeScalar(4);
    EXPECT_NE(field(bootstrapCall(locations, colors, reseeded), "replicates")[0], replicates[0]);
}

// A tiny field whose drawn copies often agree everywhere: those replicates
// fail, are counted, warned of, and left out of se.
TEST(CalvettaFitBootstrap, FailedReplicates)
{
    const std::vector<double> locations{1, 2, 5, 6, 9, 10};
    const std::vector<double> colors{1, 1, 1, 2, 2, 2};
    const CallResult r = bootstrapCall(locations, colors, {standin::makeString("Bootstrap"), standin::makeScalar(40)});
    ASSERT_FALSE(r.error) << describe(r.error);
    const std::vector<double> replicates = field(r, "replicates");
    std::vector<uint8_t> usable(40);
    int failed = 0;
    for (size_t i = 0; i < 40; ++i) {
        usable[i] = std::isfinite(replicates[i]) && std::isfinite(replicates[40 + i]);
        failed += !usable[i];
    }
    ASSERT_GT(failed, 0);
    ASSERT_LT(failed, 40);
    EXPECT_EQ(field(r, "failed")[0], failed);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].id, "Korvel:Tessaly:BootstrapFailed");
    const BootstrapSummary s = summarise({replicates, usable, true}, 0.95);
    EXPECT_TRUE(sameBits(standin::asDoubles(r.outputs[1].get())[1], s.se[1]));
}

// Ctrl-C during the bootstrap ends the call with the host's interrupt
// error, whichever poll sees it.
TEST(CalvettaFitBootstrap, Interrupted)
{
    const std::vector<double> locations = gridLocations(300);
    const std::vector<double> colors = drawnField(locations, 0.45, 0.8, 9, 30);
    const std::vector<Array> options{standin::makeString("Bootstrap"), standin::makeScalar(3),
                                     standin::makeString("BurnIn"), standin::makeScalar(4)};
    standin::ThreadSetting threads("1");
    ASSERT_FALSE(bootstrapCall(locations, colors, options).error);
    const int polls = standin::interruptPolls();
    ASSERT_GT(polls, 3);
    for (int at : {1, polls / 2, polls}) {
        standin::interruptAtPoll(at);
        const CallResult r = bootstrapCall(locations, colors, options);
        standin::interruptAtPoll(0);
        EXPECT_EQ(expectError(r, {"Korvel:Tessaly:Interrupted", "The call was interrupted."}), "") << at;
    }
}

}  // namespace
