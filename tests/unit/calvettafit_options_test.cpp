// CalvettaFit's grid, model and checks as options, through the stand-in
// host: the defaults named are the defaults' bits; any other model is the
// lattice's kernels' fit; the covariance, the sandwich and its warning, the
// absent colours and the reference colour, the bootstrap's p-values, the
// display, info.options and the checks in order.
#include "call_expectations.h"
#include "census/lattice_census.h"
#include "fit/block_sandwich.h"
#include "fit/lattice_fit.h"
#include "lattice_fields.h"
#include "model_option_inputs.h"
#include "standin.h"
#include "table_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using standin::Array;
using standin::CallResult;
using standin::makeColumn;
using standin::makeRow;
using standin::makeScalar;
using standin::makeString;

// Asks for all three outputs: the params, their se and the info struct. The helpers below read the
// third, so they work on results from here or from another call with three outputs.
CallResult fitCall(const LatticeField &f, const std::vector<Array> &rest)
{
    return standin::call(mexFunction, 3, join({makeColumn(f.locations), makeColumn(f.colors)}, rest));
}

std::vector<double> numbers(const mxArray *a) { return standin::asDoubles(a); }

// The array returned belongs to the struct in r, so it may be used just as long as r lives. A
// missing field is recorded as a failure, and null is returned.
const mxArray *infoField(const CallResult &r, const char *name)
{
    const mxArray *value = mxGetField(r.outputs[2].get(), 0, name);
    EXPECT_NE(value, nullptr) << name;
    return value;
}

std::vector<double> info(const CallResult &r, const char *name) { return numbers(infoField(r, name)); }

std::vector<int64_t> shapeOf(const mxArray *a) { return standin::dimensions(a); }

// Fills the caller's codes as well as returning the census, because the sandwich later needs the
// codes of that same census.
LatticeCensus censusOf(const LatticeModel &model, const LatticeField &f, std::vector<uint32_t> *codes)
{
    codes->resize(f.locations.size());
    return takeLatticeCensus(model, {f.size(), f.locations.data(), f.colors.data(), nullptr}, plainScratch,
                             codes->data());
}

// The fields' old entries, and what the new ones say at the defaults.
TEST(CalvettaFitOptions, DefaultsNamedAreTheDefaults)
{
    std::mt19937_64 g(11);
    const lattice_model::Lattice calvetta{4, 7, false};
    const LatticeField f = randomLatticeField(g, calvetta, 900, 800, true);
    // Runs once without a bootstrap and once with 4 replicates. The seed is named in both calls of
    // the second case, so that the draws can be compared too.
    for (const std::vector<Array> &rest :
         {std::vector<Array>{}, std::vector<Array>{makeString("Bootstrap"), makeScalar(4), makeString("Seed"), makeScalar(3)}}) {
        const CallResult plain = fitCall(f, rest), named = fitCall(f, join(rest, optionsOf(calvetta)));
        ASSERT_FALSE(plain.error || named.error) << describe(named.error);
        EXPECT_EQ(numbers(named.outputs[0].get()), numbers(plain.outputs[0].get()));
        EXPECT_EQ(numbers(named.outputs[1].get()), numbers(plain.outputs[1].get()));
        for (const char *name : {"converged", "iterations", "ll", "gradient", "identified", "direction", "naiveSE",
                                 "patterns", "replicates", "interval", "failed"}) {
            const std::vector<double> a = info(named, name), b = info(plain, name);
            EXPECT_EQ(a.size(), b.size()) << name;
            // Compared by bits, so that NaN matches NaN, which == would refuse. The loop stops at
            // the shorter size, since a size mismatch above is recorded but does not end the test.
            for (size_t i = 0; i < a.size() && i < b.size(); ++i)
                EXPECT_TRUE(sameBits(a[i], b[i])) << name;
        }
        const mxArray *options = infoField(named, "options");
        EXPECT_EQ(numbers(mxGetField(options, 0, "Width")), std::vector<double>{4});
        EXPECT_EQ(standin::textOf(mxGetField(options, 0, "Display")), std::string("off"));
        // The seed is kept as a 64-bit integer; a double holds whole numbers exactly just up to
        // 2^53.
        EXPECT_EQ(mxGetClassID(mxGetField(options, 0, "Seed")), mxUINT64_CLASS);
        EXPECT_EQ(shapeOf(infoField(named, "covariance")), (std::vector<int64_t>{2, 2}));
    }
}

// The fit, its naive covariance and its sandwich: the lattice's kernels'.
TEST(CalvettaFitOptions, AnyModelIsTheKernels)
{
    std::mt19937_64 g(12);
    for (const int i : {5, 7, 11, 14}) {
        const LatticeSetting s = validationSettings()[static_cast<size_t>(i)];
        const LatticeField f = fullLatticeField(g, s.lattice, 400 / s.lattice.width);
        const LatticeModel model = modelOf(s.lattice);
        const int k = s.lattice.parameters();
        std::vector<uint32_t> codes;
        const LatticeCensus census = censusOf(model, f, &codes);
        const std::vector<double> zero(static_cast<size_t>(k), 0);
        // The kernels are called here with a zero start, a tolerance of 1e-12 and 100 iterations.
        // The comparisons below are exact, so these must give the same steps as the function takes
        // when it is given no start and no fit settings.
        const LatticeFit fit = fitLattice(model, census, zero.data(), {1e-12, 100});
        ASSERT_EQ(fit.end, FitEnd::converged) << s.name();
        const CallResult r = fitCall(f, optionsOf(s.lattice));
        ASSERT_FALSE(r.error) << describe(r.error);
        EXPECT_EQ(numbers(r.outputs[0].get()), std::vector<double>(fit.params, fit.params + k)) << s.name();
        EXPECT_EQ(numbers(r.outputs[1].get()), std::vector<double>(fit.se, fit.se + k)) << s.name();
        EXPECT_EQ(info(r, "covariance"), std::vector<double>(fit.covariance, fit.covariance + k * k)) << s.name();
        // The shapes differ by field: the gradient has a row per parameter, the interval a column
        // per parameter with the lower bound above the upper, and absent a column per colour, not
        // per parameter.
        EXPECT_EQ(shapeOf(infoField(r, "gradient")), (std::vector<int64_t>{k, 1}));
        EXPECT_EQ(shapeOf(infoField(r, "interval")), (std::vector<int64_t>{2, k}));
        EXPECT_EQ(shapeOf(infoField(r, "absent")), (std::vector<int64_t>{1, s.lattice.colors}));
        // Without the Sandwich option the field is still there, filled with NaN, so callers can
        // read it without testing for it.
        EXPECT_TRUE(std::isnan(info(r, "sandwichSE")[0]));
        // The sandwich: its se and covariance, naive se kept in info.
        const std::vector<double> scores = codeScores(model, fittedParams(model, fit, fit.params), census);
        const BlockMeat meat =
            blockMeat(SandwichTask{model, f.size(), f.locations.data(), nullptr, scores.data(), k}, codes.data(), {},
                      plainScratch);
        // Sized for the largest model; sandwichCovariance is given k and the test reads the first
        // k * k elements, packed with k to a column.
        double v[maximumParameters * maximumParameters];
        ASSERT_TRUE(sandwichCovariance(meat, fit.hessian, fit.identified, k, v));
        const CallResult sw = fitCall(f, join(optionsOf(s.lattice), {makeString("Sandwich"), makeScalar(1)}));
        ASSERT_FALSE(sw.error) << describe(sw.error);
        EXPECT_TRUE(sw.warnings.empty());
        EXPECT_EQ(info(sw, "covariance"), std::vector<double>(v, v + k * k)) << s.name();
        for (int p = 0; p < k; ++p) {
            // The diagonal element of parameter p is at p + k * p, for example 10 for p = 2 and k
            // = 4. The sandwich's errors replace the naive ones in the second output and are
            // repeated in info.
            EXPECT_EQ(numbers(sw.outputs[1].get())[p], std::sqrt(v[p + k * p])) << s.name();
            EXPECT_EQ(info(sw, "sandwichSE")[p], std::sqrt(v[p + k * p])) << s.name();
        }
        EXPECT_EQ(info(sw, "naiveSE"), std::vector<double>(fit.se, fit.se + k));
        EXPECT_EQ(info(sw, "blocks")[0], static_cast<double>(meat.blocks));
    }
}

// A parameter not identified: NaN, Inf se, the square of it in the covariance.
TEST(CalvettaFitOptions, Unidentified)
{
    std::mt19937_64 g(17);
    const LatticeSetting s = validationSettings()[2];  // w = 1: no horizontal neighbours
    const LatticeField f = fullLatticeField(g, s.lattice, 300);
    for (const char *sandwich : {"off", "on"}) {
        // The second letter tells the two words apart: "on" gives 1 and "off" gives 0. The results
        // expected are the same either way, since a sandwich cannot give an error to a parameter
        // that was not fitted.
        const CallResult r = fitCall(f, join(optionsOf(s.lattice), {makeString("Sandwich"), makeScalar(sandwich[1] == 'n')}));
        ASSERT_FALSE(r.error) << describe(r.error);
        ASSERT_EQ(r.warnings.size(), 1u);
        EXPECT_EQ(r.warnings[0], tableMessage(Msg::unidentifiedOne, "betaH", "horizontal"));
        EXPECT_TRUE(std::isnan(numbers(r.outputs[0].get())[1]));
        EXPECT_EQ(numbers(r.outputs[1].get())[1], INFINITY);
        // A 2 by 2 matrix by columns: element 0 is the fitted weight's variance, 1 and 2 are its
        // covariances with the unfitted one, and 3 is the unfitted one's infinite variance.
        const std::vector<double> cov = info(r, "covariance");
        EXPECT_GT(cov[0], 0);
        EXPECT_TRUE(std::isnan(cov[1]) && std::isnan(cov[2]));
        EXPECT_EQ(cov[3], INFINITY);
    }
    // With colour terms the parameters are named.
    const LatticeSetting t = validationSettings()[3];
    const CallResult r = fitCall(fullLatticeField(g, t.lattice, 300), optionsOf(t.lattice));
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0], tableMessage(Msg::unidentifiedSome, "betaH"));
}

// Too few blocks: se NaN, with the warning; the naive se stays in info.
TEST(CalvettaFitOptions, FewBlocks)
{
    std::mt19937_64 g(13);
    const LatticeField f = fullLatticeField(g, {4, 7, false}, 3);  // 3 rows of 4: 12 tiles
    // With no iterations allowed the fit cannot converge. That keeps the lack of a sandwich,
    // checked by the zero block count, apart from the case of too few blocks further down.
    const CallResult r = fitCall(f, {makeString("Sandwich"), makeScalar(1), makeString("MaxIterations"), makeScalar(0)});
    ASSERT_FALSE(r.error) << describe(r.error);
    // A fit stopped short runs no sandwich; one that converges does.
    EXPECT_EQ(info(r, "blocks")[0], 0);
    // Twelve fixed colours at locations 1 to 12, three rows at the default width of 4, chosen by
    // hand so that the fit converges and the sandwich is reached.
    LatticeField clear{{}, {1, 1, 2, 3, 1, 2, 2, 3, 3, 2, 1, 1}};
    for (int x = 1; x <= 12; ++x)
        clear.locations.push_back(x);
    const CallResult few = fitCall(clear, {makeString("Sandwich"), makeScalar(1), makeString("ColorCount"), makeScalar(3)});
    ASSERT_FALSE(few.error) << describe(few.error);
    ASSERT_EQ(few.warnings.size(), 1u);
    // The message carries the number of blocks required, 20, and then the number there were, 12.
    EXPECT_EQ(few.warnings[0], tableMessage(Msg::fewBlocks, 20LL, 12LL));
    EXPECT_TRUE(std::isnan(numbers(few.outputs[1].get())[0]));
    EXPECT_FALSE(std::isnan(info(few, "naiveSE")[0]));
}

// With colour terms an absent colour is -Inf, se NaN, marked absent; an
// absent colour 1 is an error.
TEST(CalvettaFitOptions, AbsentColours)
{
    std::mt19937_64 g(14);
    LatticeField f = fullLatticeField(g, {5, 3, true}, 60);
    // The field is drawn with three colours and colour 3 is recoded to 1, so that colours 1 and 2
    // remain. Fitted with four colours, it lacks 3 and 4.
    for (double &c : f.colors)
        c = c == 3 ? 1 : c;
    const lattice_model::Lattice lattice{5, 4, true};
    const CallResult r = fitCall(f, optionsOf(lattice));
    ASSERT_FALSE(r.error) << describe(r.error);
    const std::vector<double> params = numbers(r.outputs[0].get()), se = numbers(r.outputs[1].get());
    // Two weights and one term for each colour after the first: 2 + 3 = 5. The term of colour c is
    // therefore at index c, and the absent colours 3 and 4 are at 3 and 4.
    ASSERT_EQ(params.size(), 5u);
    EXPECT_EQ(params[3], -INFINITY);
    EXPECT_EQ(params[4], -INFINITY);
    EXPECT_TRUE(std::isnan(se[3]) && std::isnan(se[4]));
    // absent is indexed by colour and identified by parameter, so the same two colours show up at
    // positions 2 and 3 here and at 3 and 4 in the next.
    EXPECT_EQ(info(r, "absent"), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(info(r, "identified"), (std::vector<double>{1, 1, 1, 0, 0}));
    const std::vector<double> cov = info(r, "covariance");
    // An absent colour's variance is NaN, unlike the infinite one of a weight that the field does
    // not identify, and so is its covariance with a fitted weight. No warning is given for it.
    EXPECT_TRUE(std::isnan(cov[3 + 5 * 3]) && std::isnan(cov[0 + 5 * 3]));
    EXPECT_TRUE(r.warnings.empty());
    // Without colour 1.
    for (double &c : f.colors)
        c = c == 1 ? 3 : c;
    EXPECT_EQ(expectError(fitCall(f, optionsOf(lattice)), tableMessage(Msg::fitReference)), "");
    // A colour past q with colour terms and without.
    f.colors[7] = 9;
    // The field has no colour 1 at this point either, so this also shows that the range of the
    // colours is checked before the reference colour.
    EXPECT_EQ(expectError(fitCall(f, optionsOf(lattice)), tableMessage(Msg::fitLatticeColors, 4)), "");
    // One past the four colours of the lattice, the smallest value that must be refused.
    f.colors[7] = 5;
    EXPECT_EQ(expectError(fitCall(f, optionsOf(lattice)), tableMessage(Msg::fitLatticeColors, 4)), "");
    f.colors[7] = 9;
    // At the defaults there are 7 colours, so 9 is refused here as well, but with the message of
    // the default model.
    EXPECT_EQ(expectError(fitCall(f, {}), tableMessage(Msg::fitColors)), "");
}

// The bootstrap's p-values are of the form (1 + m) / (B + 1), at the
// defaults and elsewhere; its se is the kernels' bootstrap's.
TEST(CalvettaFitOptions, PValues)
{
    std::mt19937_64 g(15);
    for (const lattice_model::Lattice &lattice : {lattice_model::Lattice{4, 7, false}, lattice_model::Lattice{6, 3, true}}) {
        const LatticeField f = fullLatticeField(g, lattice, 50);
        const CallResult r = fitCall(f, join(optionsOf(lattice), {makeString("Bootstrap"), makeScalar(9)}));
        ASSERT_FALSE(r.error) << describe(r.error);
        const mxArray *p = infoField(r, "pValues");
        for (const char *name : {"diagonal", "lag2", "verticalPairs", "horizontalPairs"}) {
            // With B = 9 the p-values are whole tenths: 0.1 when no replicate is as far out as the
            // field, and 1 when all nine are. Zero cannot occur, as the field itself is counted.
            const double x = numbers(mxGetField(p, 0, name))[0];
            EXPECT_GE(x, 0.1) << name;
            EXPECT_LE(x, 1.0) << name;
            EXPECT_NEAR(x * 10, std::round(x * 10), 1e-12) << name;
        }
        EXPECT_EQ(shapeOf(infoField(r, "replicates")), (std::vector<int64_t>{9, lattice.parameters()}));
        const std::vector<double> se = numbers(r.outputs[1].get()), cov = info(r, "covariance");
        const int k = lattice.parameters();
        for (int i = 0; i < k; ++i)
            EXPECT_NEAR(cov[i + k * i], se[i] * se[i], 1e-12 * se[i] * se[i]);
    }
    const CallResult none = fitCall(fullLatticeField(g, {4, 7, false}, 20), {});
    // Without a bootstrap there is nothing to compare with, and the p-values are NaN rather than
    // missing.
    EXPECT_TRUE(std::isnan(numbers(mxGetField(infoField(none, "pValues"), 0, "lag2"))[0]));
}

// 'Display', 'iter': a header and a line per Newton step, the bootstrap's
// last report, each flushed; nothing by default.
TEST(CalvettaFitOptions, Display)
{
    std::mt19937_64 g(16);
    const LatticeField f = fullLatticeField(g, {4, 7, false}, 40);
    for (const lattice_model::Lattice &lattice : {lattice_model::Lattice{4, 7, false}, lattice_model::Lattice{4, 7, true}}) {
        // The option's value is given in capitals to show that its case does not matter.
        const CallResult r = fitCall(f, join(optionsOf(lattice), {makeString("Display"), makeString("ITER"),
                                                               makeString("Bootstrap"), makeScalar(3)}));
        ASSERT_FALSE(r.error) << describe(r.error);
        const std::string &text = r.printed;
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        const int steps = static_cast<int>(info(r, "iterations")[0]);
        // The header takes two lines, each step one and the bootstrap one: 5 steps print 8 lines.
        // The header is flushed once as a whole, so the same run makes 7 flushes.
        EXPECT_EQ(lines, 2 + steps + 1) << text;
        // The text must begin with this line; 40 rows of 4 make the 160 items.
        EXPECT_EQ(text.find("CalvettaFit: 160 items, " + std::to_string(lattice.parameters()) + " parameters\n"), 0u)
            << text;
        EXPECT_NE(text.find("bootstrap: 3 of 3 replicates"), std::string::npos) << text;
        EXPECT_EQ(r.evaluated.size(), static_cast<size_t>(steps + 2));  // the header, each step, the bootstrap
        EXPECT_EQ(r.evaluated[0], "drawnow;");
    }
    const CallResult quiet = fitCall(f, {makeString("Display"), makeString("off")});
    EXPECT_EQ(quiet.printed, "");
    EXPECT_TRUE(quiet.evaluated.empty());
}

TEST(CalvettaFitOptions, ChecksInOrder)
{
    const Array one = makeScalar(1), two = makeColumn({1, 2}), start = makeRow({0, 0});
    const auto text = [](const char *s) { return makeString(s); };
    // Each case gives the inputs and the error that must come first. With colour terms and the
    // default 7 colours, params0 needs 2 + 6 = 8 elements, so the start of two is refused. The
    // last two cases hold two faults each: a NaN among the first two elements is reported before a
    // bad width, and a bad width before a wrong length.
    const struct {
        std::vector<Array> inputs;
        standin::Message error;
    } cases[] = {
        {{two, two, text("Sandwich"), makeScalar(0.5)}, tableMessage(Msg::optionValue, "Sandwich", "true or false")},
        {{two, two, text("Display"), text("final")}, tableMessage(Msg::optionValue, "Display", "'off' or 'iter'")},
        {{two, two, text("Display"), one}, tableMessage(Msg::optionValue, "Display", "'off' or 'iter'")},
        {{two, two, text("Width"), makeScalar(-4)},
         tableMessage(Msg::optionValue, "Width", "a whole number from 1 to 2^31 - 1")},
        {{two, two, text("Output"), text("P")}, tableMessage(Msg::unknownOption, "Output")},
        {{two, two, start, text("ColorTerms"), one}, tableMessage(Msg::startTerms, 8)},
        {{two, two, makeRow({0, 0, 1, NAN}), text("ColorTerms"), one, text("ColorCount"), makeScalar(3)},
         tableMessage(Msg::startAlphas)},
        {{two, two, makeRow({0, 0, -INFINITY}), text("ColorTerms"), one, text("ColorCount"), makeScalar(2)},
         tableMessage(Msg::startAlphas)},
        // The options come before params0's length, and after its first two elements.
        {{two, two, makeRow({NAN, 0}), text("Width"), makeScalar(0)}, tableMessage(Msg::startFinite)},
        {{two, two, start, text("ColorTerms"), one, text("Width"), makeScalar(0)},
         tableMessage(Msg::optionValue, "Width", "a whole number from 1 to 2^31 - 1")},
    };
    for (const auto &c : cases) {
        // One output is enough, as each of these calls must end in an error before any result is
        // made.
        const CallResult r = standin::call(mexFunction, 1, c.inputs);
        EXPECT_EQ(expectError(r, c.error), "") << c.error.text;
        // A call that ends in an error must have released the texts it took from its option
        // arguments.
        EXPECT_EQ(r.textsHeld, 0u) << c.error.text;
    }
    // Colour terms without params0 start from zeros; no items fit nothing.
    const CallResult none = standin::call(mexFunction, 3, {makeColumn({}), makeColumn({}), text("ColorTerms"), one});
    ASSERT_FALSE(none.error) << describe(none.error);
    // Two weights and six colour terms at the default 7 colours. Empty input still returns a
    // full-length params rather than an error.
    EXPECT_EQ(numbers(none.outputs[0].get()).size(), 8u);
}

}  // namespace
