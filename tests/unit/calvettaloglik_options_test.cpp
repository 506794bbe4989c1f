// CalvettaLogLik's grid and model as options, through the stand-in host:
// the defaults named are the defaults' bits; any other model is the plain
// model's (lattice_model.h) ll bit for bit, g and H to rounding, over all
// its parameters; each item's P and ln P; the options' checks in order.
#include "call_expectations.h"
#include "calvetta_model.h"
#include "lattice_fields.h"
#include "model_option_inputs.h"
#include "standin.h"
#include "table_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using standin::Array;
using standin::makeColumn;
using standin::makeRow;
using standin::makeScalar;
using standin::makeString;

// Builds a column with one element per value, where nonzero stands for true. Doubles are used
// because makeConverted takes its values that way, whatever class it makes.
Array logical(const std::vector<double> &values)
{
    return standin::makeConverted(mxLOGICAL_CLASS, static_cast<int64_t>(values.size()), 1, values);
}

// Gives the three leading inputs in the order the call reads them: params as a row, then locations
// and colors as columns. Owned flags, if wanted, must be joined next and the name-value options
// after them.
std::vector<Array> fieldInputs(const std::vector<double> &theta, const LatticeField &f)
{
    return {makeRow(theta), makeColumn(f.locations), makeColumn(f.colors)};
}

std::vector<double> valuesOf(const standin::CallResult &r, size_t i) { return standin::values<double>(r.outputs[i]); }

// Runs one field twice, with the options left out and with the same lattice spelled out, so a
// default that drifts from width 4, 7 colours and no colour terms shows up as a difference.
TEST(CalvettaLogLikOptions, DefaultsNamedAreTheDefaults)
{
    std::mt19937_64 g(1);
    const lattice_model::Lattice calvetta{4, 7, false};
    const LatticeField f = randomLatticeField(g, calvetta, 600, 500, true);
    const std::vector<Array> in = fieldInputs({0.3, 0.6}, f);
    const standin::CallResult plain = standin::call(mexFunction, 3, in);
    // Theta keeps its two elements in both calls: without colour terms there are no alphas to add.
    const standin::CallResult named = standin::call(mexFunction, 3, join(in, optionsOf(calvetta)));
    ASSERT_FALSE(plain.error || named.error) << describe(named.error);
    // Vector equality compares lengths as well as values, so a g or H of another size fails too.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(valuesOf(named, i), valuesOf(plain, i)) << "output " << i;
}

// For each setting, the plain model and the call get the same field, theta and owned flags. The
// summed outputs are compared first, then the per-item ones.
TEST(CalvettaLogLikOptions, AnyModelIsThePlainModels)
{
    std::mt19937_64 g(2);
    for (const LatticeSetting &s : validationSettings()) {
        const LatticeField f = randomLatticeField(g, s.lattice, 150, 110, true, true);
        std::vector<double> owned;
        // The plain model takes a bool pointer, which std::vector<bool> cannot supply, so the
        // flags are kept twice: here for the model and in owned for the call. The two must stay
        // equal, or the sums cover different items.
        std::unique_ptr<bool[]> flags(new bool[f.locations.size()]);
        for (size_t i = 0; i < f.locations.size(); ++i) {
            // Two items in three are owned: 0, 3, 6 and so on are left out, so skipped items lie
            // between summed ones.
            owned.push_back(i % 3 != 0);
            flags[i] = i % 3 != 0;
        }
        // The odd colours are owned by none, so that ll is finite.
        std::vector<double> colors = f.colors;
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i] > s.lattice.colors) {
                // Only ownership is withdrawn. The item stays in the locations and colors passed
                // to both sides.
                flags[i] = false;
                owned[i] = false;
            }
        const lattice_model::Result m = lattice_model::logLik(s.lattice, {s.theta}, f.size(), f.locations.data(),
                                                              f.colors.data(), flags.get());
        // Owned has to be the fourth input, ahead of the first option name.
        const std::vector<Array> in = join(join(fieldInputs(s.theta, f), {logical(owned)}), optionsOf(s.lattice));
        const standin::CallResult r = standin::call(mexFunction, 3, in);
        ASSERT_FALSE(r.error) << s.name() << ": " << describe(r.error);
        const int k = s.lattice.parameters();
        // The bits can agree only if both sides add the same ln P in the same order. g and H are
        // allowed rounding that grows with the item count, 1.5e-8 at 150 items.
        EXPECT_TRUE(sameBits(valuesOf(r, 0)[0], m.ll)) << s.name();
        // These shapes are asserted, not just expected, because the loops below index k and k * k
        // elements without further checks.
        ASSERT_EQ(standin::dimensions(r.outputs[1].get()), (std::vector<int64_t>{k, 1})) << s.name();
        ASSERT_EQ(standin::dimensions(r.outputs[2].get()), (std::vector<int64_t>{k, k})) << s.name();
        for (int i = 0; i < k; ++i) {
            EXPECT_NEAR(valuesOf(r, 1)[i], m.g[i], 1e-10 * f.size()) << s.name();
            // H is stored by columns: with k = 8, row 1 and column 2 (from 0) is element 1 + 8 * 2
            // = 17.
            for (int j = 0; j < k; ++j)
                EXPECT_NEAR(valuesOf(r, 2)[i + k * j], m.h[i + k * j], 1e-10 * f.size()) << s.name();
        }
        // Each item's P and ln P, owned or not.
        for (const char *output : {"P", "logp"}) {
            // The inputs still carry the owned flags, yet a value is expected for every item, so
            // Output 'P' or 'logP' must not skip the items that are not owned.
            const standin::CallResult items =
                standin::call(mexFunction, 1, join(in, {makeString("Output"), makeString(output)}));
            ASSERT_FALSE(items.error) << describe(items.error);
            const std::vector<double> got = valuesOf(items, 0);
            ASSERT_EQ(got.size(), f.locations.size());
            for (int64_t t = 0; t < f.size(); ++t) {
                const lattice_model::ItemTerms terms =
                    lattice_model::item(s.lattice, {s.theta}, f.size(), f.locations.data(), f.colors.data(), t);
                // The first letter tells the two outputs apart. The lower-case "logp" also checks
                // that the value is matched without regard to case.
                EXPECT_TRUE(sameBits(got[t], output[0] == 'P' ? terms.p : terms.logP)) << s.name() << ", item " << t;
            }
        }
    }
}

// At the defaults each item's P is Calvetta's, and ln P adds up to ll.
TEST(CalvettaLogLikOptions, ItemsAtTheDefaultsAreCalvettas)
{
    std::mt19937_64 g(3);
    const LatticeField f = randomLatticeField(g, {4, 7, false}, 800, 700, true);
    const std::vector<Array> in = fieldInputs({0.4, 0.8}, f);
    const standin::CallResult p = standin::call(mexFunction, 1, join(in, {makeString("Output"), makeString("P")}));
    // The upper-case name checks that option names, like their values, match in either case.
    const standin::CallResult logs = standin::call(mexFunction, 1, join(in, {makeString("OUTPUT"), makeString("logP")}));
    const standin::CallResult ll = standin::call(mexFunction, 1, join(in, {makeString("Output"), makeString("ll")}));
    ASSERT_FALSE(p.error || logs.error || ll.error);
    double sum = 0;
    for (int64_t s = 0; s < f.size(); ++s) {
        const double plain = calvetta_model::plainProbability(0.4, 0.8, f.size(), f.locations.data(), f.colors.data(), s);
        EXPECT_TRUE(sameBits(valuesOf(p, 0)[s], plain)) << s;
        EXPECT_TRUE(sameBits(valuesOf(logs, 0)[s], std::log(plain))) << s;
        // The terms are added from item 0 upwards because floating-point sums depend on order, and
        // ll must equal this one to the last bit.
        sum += valuesOf(logs, 0)[s];
    }
    EXPECT_TRUE(sameBits(valuesOf(ll, 0)[0], sum));
}

// An alpha of -Inf is a colour of no chance; +Inf or NaN leaves the law undefined.
TEST(CalvettaLogLikOptions, InfiniteAlphas)
{
    // On the default width of 4, cells 1, 2 and 3 lie in the first row, and 5 and 6 lie below 1
    // and 2, so both directions have neighbours.
    const std::vector<double> loc{1, 2, 3, 5, 6}, twoColors{1, 2, 1, 2, 1}, oneColor{1, 1, 1, 1, 1};
    // Theta holds the two weights, then an alpha for each colour from 2 to q. Colour 1 has none,
    // so q = 3 takes four elements and q = 2 takes three.
    const auto ll = [&](std::vector<double> theta, const std::vector<double> &colors, double q = 3) {
        const std::vector<Array> model = {makeString("ColorCount"), makeScalar(q), makeString("ColorTerms"),
                                          makeScalar(1)};
        const standin::CallResult r = standin::call(mexFunction, 1, join(fieldInputs(theta, {loc, colors}), model));
        // A lambda that returns a value cannot use ASSERT, which returns void. The failure is
        // recorded here and 0.0 returned, so that a missing output is not read.
        EXPECT_FALSE(r.error) << describe(r.error);
        return r.error ? 0.0 : valuesOf(r, 0)[0];
    };
    const double inf = INFINITY;
    // Shutting out colour 3 must leave the two-colour law with the same alpha for colour 2.
    EXPECT_NEAR(ll({0.5, 0.5, 0.2, -inf}, twoColors), ll({0.5, 0.5, 0.2}, twoColors, 2), 1e-12);
    // With colours 2 and 3 shut out, P is 1 for each item and the logs add up to 0. In the next
    // check items 2 and 4 have P = 0, whose log is -Inf.
    EXPECT_EQ(ll({0, 0, -inf, -inf}, oneColor), 0.0);   // colour 1 certain
    EXPECT_EQ(ll({0, 0, -inf, -inf}, twoColors), -inf); // colour 2 impossible
    // No item here has colour 2, but its infinite weight is part of every item's normalizing sum,
    // so the result is still NaN.
    EXPECT_TRUE(std::isnan(ll({0, 0, inf, 0}, oneColor)));
    EXPECT_TRUE(std::isnan(ll({0, 0, NAN, 0}, oneColor)));
}

TEST(CalvettaLogLikOptions, ChecksInOrder)
{
    const Array p = makeRow({1, 1}), one = makeScalar(1), owned = logical({1});
    const auto text = [](const char *s) { return makeString(s); };
    // The cases fix the order of the checks. A fourth input that is not text stands for owned, and
    // a fifth that is not text then fails the call itself. Owned's class comes next, ahead of the
    // pairing of names and values: a numeric fourth input before a lone "Width" gives ownedClass,
    // a logical one optionPairs. Params' length comes last: 2 + (7 - 1) = 8 with colour terms at
    // the default count, 2 + (3 - 1) = 4 with three colours.
    const struct {
        std::vector<Array> inputs;
        standin::Message error;
    } cases[] = {
        {{p, one, one, owned, one}, tableMessage(Msg::logLikCall)},
        {{p, one, one, text("Width")}, tableMessage(Msg::optionPairs)},
        {{p, one, one, owned, text("Width")}, tableMessage(Msg::optionPairs)},
        {{p, one, one, one, one}, tableMessage(Msg::logLikCall)},
        {{p, one, one, text("Width"), makeScalar(0)},
         tableMessage(Msg::optionValue, "Width", "a whole number from 1 to 2^31 - 1")},
        {{p, one, one, text("Width"), makeScalar(0x1p31)},
         tableMessage(Msg::optionValue, "Width", "a whole number from 1 to 2^31 - 1")},
        {{p, one, one, text("Width"), makeScalar(2.5)},
         tableMessage(Msg::optionValue, "Width", "a whole number from 1 to 2^31 - 1")},
        {{p, one, one, text("ColorCount"), makeScalar(1)},
         tableMessage(Msg::optionValue, "ColorCount", "a whole number from 2 to 16")},
        {{p, one, one, text("ColorCount"), makeScalar(17)},
         tableMessage(Msg::optionValue, "ColorCount", "a whole number from 2 to 16")},
        {{p, one, one, text("ColorTerms"), makeScalar(2)}, tableMessage(Msg::optionValue, "ColorTerms", "true or false")},
        {{p, one, one, text("ColorTerms"), text("yes")}, tableMessage(Msg::optionValue, "ColorTerms", "true or false")},
        {{p, one, one, text("Output"), text("Q")}, tableMessage(Msg::optionValue, "Output", "'ll', 'P' or 'logP'")},
        {{p, one, one, text("Output"), one}, tableMessage(Msg::optionValue, "Output", "'ll', 'P' or 'logP'")},
        {{p, one, one, text("Colors"), one}, tableMessage(Msg::unknownLogLikOption, "Colors")},
        {{p, one, one, one, text("Width")}, tableMessage(Msg::ownedClass)},
        // The options come before params' length, which needs them.
        {{p, one, one, text("ColorTerms"), one, text("Tol"), one}, tableMessage(Msg::unknownLogLikOption, "Tol")},
        {{p, one, one, text("ColorTerms"), one}, tableMessage(Msg::paramsTerms, 8)},
        {{makeRow({1, 1, 0}), one, one, text("ColorTerms"), one, text("ColorCount"), makeScalar(3)},
         tableMessage(Msg::paramsTerms, 4)},
    };
    for (const auto &c : cases) {
        const standin::CallResult r = standin::call(mexFunction, 1, c.inputs);
        // expectError returns an empty string on a match and otherwise text that shows in the
        // failure.
        EXPECT_EQ(expectError(r, c.error), "") << c.error.text;
        // The count must be back at zero although the call ended in an error, including errors
        // raised after option text was read.
        EXPECT_EQ(r.textsHeld, 0u) << c.error.text;
    }
    // With no items params is not read, whatever the options ask.
    const standin::CallResult none = standin::call(
        mexFunction, 3, {p, makeColumn({}), one, text("ColorTerms"), one, text("ColorCount"), makeScalar(16)});
    ASSERT_FALSE(none.error) << describe(none.error);
    // The sum over no items is 0, not an empty output.
    EXPECT_EQ(valuesOf(none, 0), std::vector<double>{0});
    // The options still set the size: 16 colours with terms make 2 + 15 = 17 parameters, though
    // params holds only two.
    EXPECT_EQ(standin::dimensions(none.outputs[2].get()), (std::vector<int64_t>{17, 17}));
}

}  // namespace
