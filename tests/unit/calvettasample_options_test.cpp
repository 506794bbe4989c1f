// CalvettaSample's grid, model and first sweep as options, through the
// stand-in host: the defaults named are the defaults' bits; any other model
// draws the plain sampler's colours (lattice_sample_model.h) in colors0's
// class; a chain continued with FirstSweep is one chain; the checks in order.
#include "call_expectations.h"
#include "lattice_fields.h"
#include "model_option_inputs.h"
#include "lattice_sample_model.h"
#include "standin.h"
#include "table_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using standin::Array;
using standin::makeColumn;
using standin::makeRow;
using standin::makeScalar;
using standin::makeString;

// Runs one whole call through the host, with the options appended after the five fixed inputs. A
// failed call is reported here and gives an empty vector, so a caller's comparison never reads an
// output that was not made.
std::vector<double> drawn(const std::vector<double> &theta, const std::vector<double> &locations, const Array &colors0,
                          double sweeps, double seed, const std::vector<Array> &options)
{
    const standin::CallResult r = standin::call(
        mexFunction, 1,
        join({makeRow(theta), makeColumn(locations), colors0, makeScalar(sweeps), makeScalar(seed)}, options));
    EXPECT_FALSE(r.error) << describe(r.error);
    // Checked on every draw: the call must have given back all its scratch memory by the time it
    // returns.
    EXPECT_EQ(r.scratchHeld, 0u);
    return r.error ? std::vector<double>{} : standin::asDoubles(r.outputs[0].get());
}

TEST(CalvettaSampleOptions, AnyModelIsThePlainSamplers)
{
    std::mt19937_64 g(5);
    // Width 4, seven colours and no colour terms: the model that a call without options uses, as
    // the last check of this test shows.
    const lattice_model::Lattice calvetta{4, 7, false};
    const LatticeSetting settings[] = {validationSettings()[1], validationSettings()[7], validationSettings()[14],
                                       {calvetta, {0.45, 0.8}}};
    for (const LatticeSetting &s : settings) {
        const LatticeField f = randomLatticeField(g, s.lattice, 200, 160, true, true);
        // The plain sampler starts from the same colours with the same seed and number of sweeps,
        // so the results can be compared exactly, without a statistical tolerance.
        const std::vector<double> expected = lattice_sample_model::sample(
            s.lattice, {s.theta}, f.size(), f.locations.data(), f.colors.data(), 4, 21);
        EXPECT_EQ(drawn(s.theta, f.locations, makeColumn(f.colors), 4, 21, optionsOf(s.lattice)), expected) << s.name();
    }
    // Named or not, the defaults draw the same colours, in colors0's class.
    const LatticeField f = randomLatticeField(g, calvetta, 300, 250, false);
    std::vector<int8_t> small(f.colors.begin(), f.colors.end());
    const Array colors0 = standin::makeTyped<int8_t>(mxINT8_CLASS, f.size(), 1, small);
    EXPECT_EQ(drawn({0.4, 0.8}, f.locations, colors0, 3, 9, optionsOf(calvetta)),
              drawn({0.4, 0.8}, f.locations, colors0, 3, 9, {}));
}

// 100 sweeps, then 100 more from sweep 100 of the same seed, are one call
// of 200, at the defaults and at another model.
TEST(CalvettaSampleOptions, FirstSweepContinuesTheChain)
{
    std::mt19937_64 g(6);
    const LatticeSetting other = validationSettings()[15];
    for (const LatticeSetting &s : {LatticeSetting{{4, 7, false}, {0.45, 0.8}}, other}) {
        const LatticeField f = randomLatticeField(g, s.lattice, 400, 300, true);
        const std::vector<Array> model = optionsOf(s.lattice);
        const std::vector<double> half = drawn(s.theta, f.locations, makeColumn(f.colors), 100, 7, model);
        // The first call used the draws of sweeps 0 to 99. Its colours come back in as colors0,
        // and FirstSweep 100 makes this call use those of sweeps 100 to 199.
        const std::vector<double> rest =
            drawn(s.theta, f.locations, makeColumn(half), 100, 7, join(model, {makeString("FirstSweep"), makeScalar(100)}));
        EXPECT_EQ(rest, drawn(s.theta, f.locations, makeColumn(f.colors), 200, 7, model)) << s.name();
        // Without it the second call redraws the first's uniforms.
        EXPECT_NE(drawn(s.theta, f.locations, makeColumn(half), 100, 7, model), rest) << s.name();
    }
    // A first sweep past 2^53 in uint64, read exactly: its own draws.
    const LatticeField f = randomLatticeField(g, {4, 7, false}, 100, 80, false);
    // Doubles just above 2^60 are 256 apart, so 2^60 + 1 read through a double would become 2^60,
    // the other first sweep tried below, and the two calls would draw the same colours.
    const uint64_t big = (uint64_t{1} << 60) + 1;
    const auto at = [&](uint64_t first) {
        // One sweep from the same colours and seed leaves the sweep number as the only difference
        // between the calls.
        return drawn({0.4, 0.8}, f.locations, makeColumn(f.colors), 1, 3,
                     {makeString("FirstSweep"), standin::makeTyped<uint64_t>(mxUINT64_CLASS, 1, 1, {first})});
    };
    EXPECT_NE(at(big), at(big - 1));
}

// A colour of alpha -Inf is never drawn; the others are.
TEST(CalvettaSampleOptions, ImpossibleColours)
{
    // At width 30 the 3000 items fill 100 whole rows. A third of them start at colour 3, so the
    // sweeps must also move items off the impossible colour, not just avoid drawing it.
    std::vector<double> locations, colors;
    for (int x = 1; x <= 3000; ++x) {
        locations.push_back(x);
        colors.push_back(x % 3 + 1);
    }
    // After the two pair weights come the terms of colours 2 and 3; colour 1 has none of its own.
    // Here colour 2 gets 0 and colour 3 gets -Inf.
    const std::vector<double> c =
        drawn({0.3, 0.3, 0, -INFINITY}, locations, makeColumn(colors), 3, 2,
              {makeString("ColorCount"), makeScalar(3), makeString("ColorTerms"), makeScalar(1), makeString("Width"),
               makeScalar(30)});
    int seen[4] = {0, 0, 0, 0};
    for (double x : c)
        ++seen[static_cast<int>(x)];
    // Colours 1 and 2 have equal terms, so each expects about 1500 of the 3000 items; 1000 leaves
    // room for neighbours that cluster.
    EXPECT_GT(seen[1], 1000);
    EXPECT_GT(seen[2], 1000);
    EXPECT_EQ(seen[3], 0);
}

// Several rows hold two faults, such as a NaN weight beside a Width of 0. The expected message is
// that of the check that must come first, so moving a check in the gateway can fail a row here.
TEST(CalvettaSampleOptions, ChecksInOrder)
{
    const Array p = makeRow({1, 1}), one = makeScalar(1);
    const auto text = [](const char *s) { return makeString(s); };
    // Shared by three rows: -1 is below the range, 2^64 is one past the largest uint64, and 1.5 is
    // not whole.
    const standin::Message first = tableMessage(Msg::optionValue, "FirstSweep", "a whole number from 0 to 2^64 - 1");
    // A sixth input that is not text fails the call's shape, while a name without a value fails
    // the pairing. Colour terms at the default seven colours need 2 + 6 = 8 params. NaN and +Inf
    // are refused as terms, though -Inf is allowed and means a colour that is never drawn.
    const struct {
        std::vector<Array> inputs;
        standin::Message error;
    } cases[] = {
        {{p, one, one, one, one, one}, tableMessage(Msg::sampleCall)},
        {{p, one, one, one, one, text("Width")}, tableMessage(Msg::optionPairs)},
        {{makeRow({NAN, 1}), one, one, one, one, text("Width"), makeScalar(0)}, tableMessage(Msg::weightsFinite)},
        {{p, one, one, makeScalar(-1), one, text("Width"), makeScalar(0)}, tableMessage(Msg::sweepsWhole)},
        {{p, one, one, one, makeScalar(0.5), text("Width"), makeScalar(0)}, tableMessage(Msg::sampleSeedWhole)},
        {{p, one, one, one, one, text("FirstSweep"), makeScalar(-1)}, first},
        {{p, one, one, one, one, text("FirstSweep"), makeScalar(0x1p64)}, first},
        {{p, one, one, one, one, text("FirstSweep"), makeScalar(1.5)}, first},
        {{p, one, one, one, one, text("Output"), text("P")}, tableMessage(Msg::unknownSampleOption, "Output")},
        {{p, one, one, one, one, text("ColorTerms"), one}, tableMessage(Msg::paramsTerms, 8)},
        {{makeRow({1, 1, NAN}), one, one, one, one, text("ColorTerms"), one, text("ColorCount"), makeScalar(2)},
         tableMessage(Msg::alphasSample)},
        {{makeRow({1, 1, INFINITY}), one, one, one, one, text("ColorTerms"), one, text("ColorCount"), makeScalar(2)},
         tableMessage(Msg::alphasSample)},
    };
    for (const auto &c : cases) {
        const standin::CallResult r = standin::call(mexFunction, 1, c.inputs);
        // expectError gives an empty string when the call raised just this message, and otherwise
        // a text that says what differed.
        EXPECT_EQ(expectError(r, c.error), "") << c.error.text;
    }
    // With no items params is not read, and colors0 comes back as given.
    const standin::CallResult none =
        standin::call(mexFunction, 1, {p, makeColumn({}), text("x"), one, one, text("ColorTerms"), one});
    ASSERT_FALSE(none.error) << describe(none.error);
    EXPECT_EQ(standin::textOf(none.outputs[0].get()), std::string("x"));
}

}  // namespace
