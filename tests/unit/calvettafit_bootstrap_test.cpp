// The parametric bootstrap: its replicates made as documented (random
// colours, the sampler's sweeps, the fit), the same bits for any thread
// count, its summary's quantiles and spread by their definitions, its
// spread against that of fits of independent fields drawn at the same
// weights, and failed replicates counted and left out.
#include "call_expectations.h"
#include "calvetta_cluster_model.h"
#include "counter_random.h"
#include "fit/field_bootstrap.h"
#include "census/field_census.h"
#include "sampler/field_sampler.h"
#include "standin.h"
#include "strip_exact_model.h"
#include "table_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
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

// Replicate r as the header states it, step by step through the plain
// models of the cluster update and the sampler's sweep.
TEST(CalvettaFitBootstrap, ReplicatesAsDocumented)
{
    const std::vector<double> locations = gridLocations(200);
    const std::vector<double> observed = drawnField(locations, 0.45, 0.8, 3, 20);
    const std::array<double, 2> weightsTried[] = {{0.45, 0.8}, {-0.3, 0.9}, {-0.3, -0.1}};
    for (const std::array<double, 2> &weights : weightsTried) {
        const BootstrapTask task{{weights[0], weights[1]}, 200, locations.data(), observed.data(), 2, 3, 77, settings};
        const BootstrapFits fits = bootstrapFits(task, Workers{}, plainScratch);
        ASSERT_TRUE(fits.finished);
        for (int64_t r = 0; r < 2; ++r) {
            const RandomBlock k = randomBlock(77, 0x626F6F74u, static_cast<uint64_t>(r));
            const uint64_t key = uint64_t{k[0]} | uint64_t{k[1]} << 32;
            std::vector<double> colors = observed;
            for (uint64_t t = 0; t < 3; ++t) {
                const RandomBlock c = randomBlock(key, UINT64_MAX, t);
                if (weights[0] > 0 || weights[1] > 0)
                    calvetta_cluster_model::update(weights[0], weights[1], 200, locations.data(), colors,
                                                   uint64_t{c[0]} | uint64_t{c[1]} << 32);
                calvetta_sample_model::sweep(weights[0], weights[1], 200, locations.data(), colors, t, key);
            }
            const FieldFit want = fitField(locations, colors, task.estimate);
            EXPECT_TRUE(sameBits(fits.params[static_cast<size_t>(r)], want.params[0])) << r;
            EXPECT_TRUE(sameBits(fits.params[static_cast<size_t>(2 + r)], want.params[1])) << r;
            EXPECT_EQ(fits.ends[static_cast<size_t>(r)] == ReplicateEnd::finite, want.end == FitEnd::converged) << r;
        }
    }
}

std::vector<ReplicateEnd> allFinite(size_t replicates) { return std::vector<ReplicateEnd>(replicates, ReplicateEnd::finite); }

// Quantiles (Octave's method 5) and the spread, by their definitions.
TEST(CalvettaFitBootstrap, Summary)
{
    const ReplicateEnd ok = ReplicateEnd::finite, failed = ReplicateEnd::failed;
    BootstrapFits fits{{4, 1, 3, 2, 100, 10, 40, 30, 20, -5}, {ok, ok, ok, ok, failed}, true};
    const BootstrapSummary s = summarise(fits, 0.5);
    EXPECT_EQ(s.failed, 1);
    EXPECT_EQ(s.interval[0][0], 1.5);  // q = 0.25 of 1, 2, 3, 4: at 1.5
    EXPECT_EQ(s.interval[1][0], 3.5);
    EXPECT_EQ(s.interval[0][1], 15);
    EXPECT_EQ(s.interval[1][1], 35);
    EXPECT_NEAR(s.se[0], std::sqrt(5.0 / 3), 1e-15);
    EXPECT_NEAR(s.se[1], std::sqrt(500.0 / 3), 1e-13);
    EXPECT_FALSE(s.degenerate[0] || s.degenerate[1]);
    const BootstrapSummary wide = summarise(fits, 0.9);  // beyond the first and last: held to them
    EXPECT_EQ(wide.interval[0][0], 1);
    EXPECT_EQ(wide.interval[1][0], 4);
}

// Too few values, or all one up to the fits' rounding: NaN, never a spread of
// 0 (two replicates of a small field on one atom gave se 0 and an interval
// that excluded the estimate).
TEST(CalvettaFitBootstrap, DegenerateValuesGiveNaN)
{
    const ReplicateEnd ok = ReplicateEnd::finite, failed = ReplicateEnd::failed, far = ReplicateEnd::atInfinity;
    const double inf = INFINITY, nan = NAN, atom = 6.460455234;
    const struct {
        const char *what;
        std::vector<double> betaV;
        std::vector<ReplicateEnd> ends;
        bool degenerate;
    } cases[] = {
        {"none", {1, 2}, {failed, failed}, true},
        {"one", {1, 2, 3}, {failed, ok, failed}, true},
        {"one atom twice", {atom, atom}, {ok, ok}, true},
        {"one atom, rounded apart", {atom, atom + 2e-14, atom - 2e-14}, {ok, ok, ok}, true},
        {"an atom at 0, rounded apart", {1e-12, -1e-12}, {ok, ok}, true},
        {"two atoms", {atom, atom, atom + 1e-6}, {ok, ok, ok}, false},
        {"at infinity twice", {inf, inf}, {far, far}, true},
        {"one value beside NaNs across the direction", {nan, 3, nan}, {far, ok, far}, true},
        {"an atom and infinity", {atom, inf}, {ok, far}, false},
        {"both infinities", {-inf, inf}, {far, far}, false},
    };
    for (const auto &c : cases) {
        std::vector<double> params = c.betaV;
        for (size_t r = 0; r < c.betaV.size(); ++r)
            params.push_back(static_cast<double>(r));  // betaH: distinct
        const BootstrapSummary s = summarise({params, c.ends, true}, 0.95);
        EXPECT_EQ(s.degenerate[0], c.degenerate) << c.what;
        EXPECT_EQ(std::isnan(s.se[0]), c.degenerate) << c.what;
        EXPECT_EQ(std::isnan(s.interval[0][0]) && std::isnan(s.interval[1][0]), c.degenerate) << c.what;
        EXPECT_TRUE(c.degenerate || s.se[0] > 0) << c.what;
    }
}

// Replicates at infinity count at +-Inf: se Inf, and a bound next to one
// the outer of its two values; a weight their direction leaves (NaN) is
// left out for that weight only.
TEST(CalvettaFitBootstrap, ReplicatesAtInfinityWidenTheSpread)
{
    const ReplicateEnd ok = ReplicateEnd::finite, far = ReplicateEnd::atInfinity, failed = ReplicateEnd::failed;
    const double inf = INFINITY, nan = NAN;
    const BootstrapFits fits{{1, 2, inf, 3, 9, /* betaH */ 0.5, 0.25, nan, 0.75, 7}, {ok, ok, far, ok, failed}, true};
    const BootstrapSummary s = summarise(fits, 0.5);
    EXPECT_EQ(s.atInfinity, 1);
    EXPECT_EQ(s.failed, 1);
    EXPECT_EQ(s.se[0], inf);
    EXPECT_EQ(s.interval[0][0], 1.5);  // 1, 2, 3, Inf at q = 0.25: between 1 and 2
    EXPECT_EQ(s.interval[1][0], inf);  // at q = 0.75: between 3 and Inf, the upper
    EXPECT_NEAR(s.se[1], 0.25, 1e-15);  // 0.25, 0.5, 0.75: the NaN left out
    EXPECT_EQ(s.interval[0][1], 0.3125);  // 0.25, 0.5, 0.75 at q = 0.25
    const struct {
        std::vector<double> values;
        double q, want;
    } bounds[] = {
        {{1, inf, inf, inf}, 0.25, 1},        // between 1 and Inf: the lower, for a lower bound
        {{1, inf, inf, inf}, 0.75, inf},
        {{-inf, 1, 2, 3}, 0.25, -inf},        // between -Inf and 1
        {{-inf, 1, 2, 3}, 0.75, 2.5},
        {{-inf, -inf, 2, 3}, 0.75, 2.5},
        {{1, 2, inf, inf}, 0.375, 2},         // q m + 0.5 = 2 exactly: x(2), not 0 Inf
        {{1, 2, 3, inf}, 0.625, 3},
    };
    for (const auto &b : bounds) {
        std::vector<double> params = b.values;
        params.insert(params.end(), b.values.begin(), b.values.end());
        std::vector<ReplicateEnd> ends;
        for (double v : b.values)
            ends.push_back(std::isinf(v) ? far : ok);
        const BootstrapSummary t = summarise({params, ends, true}, 2 * b.q - 1 > 0 ? 2 * b.q - 1 : 1 - 2 * b.q);
        EXPECT_EQ(b.q < 0.5 ? t.interval[0][0] : t.interval[1][0], b.want) << b.q;
    }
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
    const std::vector<double> observed = drawnField(locations, truth[0], truth[1], 999, 100);
    const BootstrapTask task{{truth[0], truth[1]}, 1000, locations.data(), observed.data(), 40, 20, 5, settings};
    const BootstrapSummary s = summarise(bootstrapFits(task, Workers{}, plainScratch), 0.95);
    EXPECT_EQ(s.failed, 0);
    std::vector<double> both = fitted[0];
    both.insert(both.end(), fitted[1].begin(), fitted[1].end());
    const BootstrapSummary direct = summarise({both, allFinite(40), true}, 0.95);
    for (int w = 0; w < 2; ++w)
        EXPECT_NEAR(s.se[w] / direct.se[w], 1, 0.4) << w << ": " << s.se[w] << " against " << direct.se[w];
}

// At strong agreement, (2, 2), against exact draws of a strip of 500 rows
// (strip_exact_model.h): the bootstrap's se, averaged over a few fields, is
// the standard deviation of the estimates over 100 independent fields
// (each figure to about 7%). Replicates that had not forgotten their start,
// or not reached the model's law, would give too small a spread.
TEST(CalvettaFitBootstrap, SpreadAtStrongAgreement)
{
    const double truth[2] = {2, 2};
    const strip_exact_model::Strip strip(truth[0], truth[1], 500);
    std::mt19937_64 random(20250105);
    const std::vector<double> locations = gridLocations(2000);
    std::vector<double> fitted[2];
    std::vector<std::vector<double>> fields;
    for (int f = 0; f < 100; ++f) {
        fields.push_back(strip.draw(random));
        const FieldFit fit = fitField(locations, fields.back(), truth);
        ASSERT_EQ(fit.end, FitEnd::converged);
        fitted[0].push_back(fit.params[0]);
        fitted[1].push_back(fit.params[1]);
    }
    std::vector<double> both = fitted[0];
    both.insert(both.end(), fitted[1].begin(), fitted[1].end());
    const BootstrapSummary direct = summarise({both, allFinite(100), true}, 0.95);
    double se[2] = {0, 0};
    const int bootstrapped = 4;
    for (int f = 0; f < bootstrapped; ++f) {
        const BootstrapTask task{{fitted[0][f], fitted[1][f]}, 2000, locations.data(), fields[f].data(), 60, 20,
                                 static_cast<uint64_t>(f), settings};
        const BootstrapSummary s = summarise(bootstrapFits(task, Workers{}, plainScratch), 0.95);
        EXPECT_EQ(s.failed + s.atInfinity, 0);
        se[0] += s.se[0] / bootstrapped;
        se[1] += s.se[1] / bootstrapped;
    }
    for (int w = 0; w < 2; ++w)
        EXPECT_NEAR(se[w] / direct.se[w], 1, 0.2) << w << ": " << se[w] << " against " << direct.se[w];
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
    const BootstrapSummary s = summarise({replicates, allFinite(4), true}, 0.95);
    const std::vector<double> se = standin::asDoubles(one.outputs[1].get()), interval = field(one, "interval");
    EXPECT_TRUE(sameBits(se[0], s.se[0]) && sameBits(se[1], s.se[1]));
    EXPECT_TRUE(sameBits(interval[0], s.interval[0][0]) && sameBits(interval[3], s.interval[1][1]));
    EXPECT_EQ(field(one, "failed")[0], 0);
    EXPECT_NE(field(one, "naiveSE")[0], se[0]);
    std::vector<Array> reseeded = options;
    reseeded[5] = standin::makeScalar(4);
    EXPECT_NE(field(bootstrapCall(locations, colors, reseeded), "replicates")[0], replicates[0]);
}

std::vector<std::string> warningIds(const CallResult &r)
{
    std::vector<std::string> ids;
    for (const standin::Message &m : r.warnings)
        ids.push_back(m.id);
    return ids;
}

// A tiny field whose drawn copies often agree along a whole direction: those
// replicates have no finite maximum, count at infinity and make se Inf,
// with a warning; none is counted as failed.
TEST(CalvettaFitBootstrap, ReplicatesAtInfinityThroughTheGateway)
{
    const std::vector<double> locations{1, 2, 5, 6, 9, 10};
    const std::vector<double> colors{1, 1, 1, 2, 2, 2};
    const CallResult r = bootstrapCall(locations, colors, {standin::makeString("Bootstrap"), standin::makeScalar(40)});
    ASSERT_FALSE(r.error) << describe(r.error);
    const std::vector<double> replicates = field(r, "replicates"), se = standin::asDoubles(r.outputs[1].get());
    std::vector<ReplicateEnd> ends(40, ReplicateEnd::finite);
    int atInfinity = 0;
    for (size_t i = 0; i < 40; ++i)
        if (std::isinf(replicates[i]) || std::isinf(replicates[40 + i])) {
            ends[i] = ReplicateEnd::atInfinity;
            ++atInfinity;
        }
    ASSERT_GT(atInfinity, 0);
    ASSERT_LT(atInfinity, 40);
    EXPECT_EQ(field(r, "failed")[0], 0);
    const BootstrapSummary s = summarise({replicates, ends, true}, 0.95);
    EXPECT_TRUE(std::isinf(s.se[0]) || std::isinf(s.se[1]));
    for (int w = 0; w < 2; ++w)
        EXPECT_TRUE(sameBits(se[static_cast<size_t>(w)], s.se[w])) << w;
    EXPECT_EQ(warningIds(r), std::vector<std::string>{messageRow(Msg::bootstrapAtInfinity).id});
}

// Replicates stopped by MaxIterations are left out, counted and warned of:
// from the estimate itself the fit needs no step, its replicates some.
TEST(CalvettaFitBootstrap, FailedReplicatesAreLeftOut)
{
    const std::vector<double> locations = gridLocations(2000);
    const std::vector<double> colors = drawnField(locations, 0.45, 0.8, 9, 30);
    const CallResult plain = bootstrapCall(locations, colors, {});
    ASSERT_FALSE(plain.error);
    const std::vector<double> estimate = standin::asDoubles(plain.outputs[0].get());
    for (double most : {0, 2}) {
        const CallResult r = bootstrapCall(locations, colors,
                                           {standin::makeRow(estimate), standin::makeString("Bootstrap"),
                                            standin::makeScalar(20), standin::makeString("MaxIterations"),
                                            standin::makeScalar(most)});
        ASSERT_FALSE(r.error) << describe(r.error);
        ASSERT_EQ(field(r, "iterations")[0], 0);
        const double failed = field(r, "failed")[0];
        const std::vector<double> se = standin::asDoubles(r.outputs[1].get());
        EXPECT_GT(failed, 0) << most;
        ASSERT_FALSE(r.warnings.empty());
        EXPECT_EQ(r.warnings[0].id, messageRow(Msg::bootstrapFailed).id);
        if (most == 0) {
            EXPECT_EQ(failed, 20);
            EXPECT_TRUE(std::isnan(se[0]) && std::isnan(se[1]));
            EXPECT_EQ(warningIds(r), (std::vector<std::string>{messageRow(Msg::bootstrapFailed).id,
                                                               messageRow(Msg::bootstrapDegenerate).id}));
        } else {
            EXPECT_LT(failed, 19);
            EXPECT_TRUE(se[0] > 0 && std::isfinite(se[0]) && se[1] > 0 && std::isfinite(se[1]));
        }
    }
}

// Every block the bootstrap takes, refused, ends the call with its text;
// a negative weight takes the cluster update's lists too.
TEST(CalvettaFitBootstrap, ScratchRefused)
{
    const std::vector<double> locations = gridLocations(400);
    const std::vector<double> colors = drawnField(locations, 0.8, -0.4, 9, 30);
    const std::vector<Array> options{standin::makeString("Bootstrap"), standin::makeScalar(1),
                                     standin::makeString("BurnIn"), standin::makeScalar(2)};
    const CallResult fine = bootstrapCall(locations, colors, options);
    ASSERT_FALSE(fine.error) << describe(fine.error);
    ASSERT_LT(standin::asDoubles(fine.outputs[0].get())[1], 0);
    const CallResult plain = bootstrapCall(locations, colors, {});
    const std::vector<std::string> documented{
        "Cannot get memory for a converted input.",   "Cannot get memory for the count patterns.",
        "Cannot get memory for the cell index.",      "Cannot get memory for the sampler's sites.",
        "Cannot get memory for the sampler's update classes.", "Cannot get memory for the sampler's counts.",
        "Cannot get memory for the cluster update.",  "Cannot get memory for the bootstrap fields."};
    std::vector<std::string> seen;
    for (size_t failing = plain.scratchTaken + 1; failing <= fine.scratchTaken; ++failing) {
        standin::failMallocAt(static_cast<int>(failing));
        const CallResult r = bootstrapCall(locations, colors, options);
        standin::failMallocAt(0);
        ASSERT_TRUE(r.error) << failing;
        EXPECT_EQ(r.error->id, messageRow(Msg::noMemory).id);
        EXPECT_NE(std::find(documented.begin(), documented.end(), r.error->text), documented.end()) << r.error->text;
        seen.push_back(r.error->text);
    }
    for (const char *text : {"Cannot get memory for the cluster update.", "Cannot get memory for the bootstrap fields."})
        EXPECT_EQ(std::count(seen.begin(), seen.end(), text), std::string(text).find("cluster") != std::string::npos ? 6 : 1)
            << text;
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
        EXPECT_EQ(expectError(r, tableMessage(Msg::interrupted)), "") << at;
    }
}

}  // namespace
