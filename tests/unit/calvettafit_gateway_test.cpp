// CalvettaFit through the stand-in host: its results those of the fit's
// kernel on the field's census, the options and their errors, the checks
// in the help's order, the warnings for fields without a finite answer, and
// scratch given back.
#include "call_expectations.h"
#include "fit/field_fit.h"
#include "standin.h"
#include "table_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using standin::Array;
using standin::CallResult;
using standin::makeColumn;
using standin::makeRow;
using standin::makeString;
using standin::Message;


// The tests build a field, pass it to mexFunction through fitCall, and compare what comes back
// with kernelFit, which runs takeCensus and fitCensus directly on the same vectors. Agreement is
// by bits where both sides take the same steps, so a fault in the gateway's reading of inputs or
// writing of outputs shows up apart from any question of the fit's own accuracy. Errors and
// warnings are compared with tableMessage, built with the arguments the gateway should have used.
// Two tests set switches in the host, for a refused allocation or an interrupt, and these outlast
// the call, so they must be set back to 0 before the next one.
struct Field {
    std::vector<double> locations, colors;
};

// Locations are drawn with replacement, so several items may share a cell, and colors stay in 1 to
// 4, inside the range the fit accepts. The standard leaves the distributions' exact results to the
// library, so a seed may give another field elsewhere; the tests therefore compare with the kernel
// on the same field and hold no stored numbers.
Field randomField(std::mt19937_64 &g, int n, int cells)
{
    Field f;
    for (int s = 0; s < n; ++s) {
        f.locations.push_back(std::uniform_int_distribution<int>(1, cells)(g));
        f.colors.push_back(std::uniform_int_distribution<int>(1, 4)(g));
    }
    return f;
}

// Asks for three outputs whatever the test, because the info helpers read the third. What is in
// rest follows colors directly: params0 first if there is one, then the option pairs.
CallResult fitCall(const Field &f, std::vector<Array> rest = {})
{
    std::vector<Array> inputs{makeColumn(f.locations), makeColumn(f.colors)};
    inputs.insert(inputs.end(), rest.begin(), rest.end());
    return standin::call(mexFunction, 3, inputs);
}

// Lets takeCensus run without the host: memory comes from the C heap and the text that goes with a
// request is ignored.
const Scratch plainScratch{[](size_t bytes, const char *) { return std::malloc(bytes); }, std::free};

// The default settings must equal the gateway's own defaults, tolerance 1e-12 and 100 iterations:
// tests that pass no options compare with this by bits, so a change to one side needs the same
// change here.
FieldFit kernelFit(const Field &f, double bv0, double bh0, FitSettings settings = {1e-12, 100})
{
    const FieldCensus census = takeCensus(
        {static_cast<int64_t>(f.locations.size()), f.locations.data(), f.colors.data(), nullptr}, plainScratch);
    const double start[2] = {bv0, bh0};
    return fitCensus(census, start, settings);
}

std::vector<double> numbers(const CallResult &r, int output) { return standin::asDoubles(r.outputs[output].get()); }

// Valid only for a call made with three outputs that did not fail. The check is an EXPECT because
// gtest's ASSERT macros cannot be used in a function that returns a value.
const mxArray *infoField(const CallResult &r, const char *name)
{
    const mxArray *value = mxGetField(r.outputs[2].get(), 0, name);
    EXPECT_NE(value, nullptr) << name;
    return value;
}

double infoNumber(const CallResult &r, const char *name) { return standin::asDoubles(infoField(r, name))[0]; }

// A field that is not text reads as "?", which equals none of the stop words, so the comparison
// fails with a readable message.
std::string infoStop(const CallResult &r) { return standin::textOf(infoField(r, "stop")).value_or("?"); }

// Compared by bits, so that no tolerance can hide a difference between gateway and kernel. The
// size is asserted first because the next lines index both elements; a failed ASSERT leaves this
// helper but not the test that called it.
void expectSame(const std::vector<double> &got, const double want[2], const std::string &what)
{
    ASSERT_EQ(got.size(), 2u) << what;
    EXPECT_TRUE(sameBits(got[0], want[0]) && sameBits(got[1], want[1]))
        << what << ": " << got[0] << ", " << got[1] << " against " << want[0] << ", " << want[1];
}

// Every output is the kernel's on the field's census, bit for bit, and a
// successful call gives back all the scratch it took.
TEST(CalvettaFit, TheKernelsFit)
{
    std::mt19937_64 g(21);
    // The rounds use 300, 500, 700 and 900 items on 250, 550, 850 and 1150 cells. In the first
    // there are more items than cells, so some cells must hold several.
    for (int round = 0; round < 4; ++round) {
        const Field f = randomField(g, 300 + 200 * round, 250 + 300 * round);
        const double start[2] = {0.1 * round, -0.2 * round};
        const FieldFit want = kernelFit(f, start[0], start[1]);
        ASSERT_EQ(want.end, FitEnd::converged);
        // The third element, 9, must have no effect: the kernel's fit that this is compared with
        // starts from the first two alone.
        const CallResult r = fitCall(f, {makeRow({start[0], start[1], 9})});
        ASSERT_FALSE(r.error) << describe(r.error);
        EXPECT_TRUE(r.warnings.empty());
        EXPECT_EQ(r.scratchHeld, 0u);
        expectSame(numbers(r, 0), want.params, "params");
        expectSame(numbers(r, 1), want.se, "se");
        // With no Bootstrap asked for, se and naiveSE are both the kernel's standard errors.
        expectSame(standin::asDoubles(infoField(r, "naiveSE")), want.se, "naiveSE");
        expectSame(standin::asDoubles(infoField(r, "gradient")), want.gradient, "gradient");
        expectSame(standin::asDoubles(infoField(r, "direction")), want.direction, "direction");
        EXPECT_TRUE(sameBits(infoNumber(r, "ll"), want.ll));
        EXPECT_EQ(infoNumber(r, "iterations"), want.iterations);
        EXPECT_EQ(infoStop(r), "converged");
        // The class needs its own check, since a logical true and a double 1 both read as 1
        // through asDoubles.
        EXPECT_EQ(mxGetClassID(infoField(r, "converged")), mxLOGICAL_CLASS);
        EXPECT_EQ(infoNumber(r, "converged"), 1);
        EXPECT_EQ(standin::asDoubles(infoField(r, "identified")), (std::vector<double>{1, 1}));
        EXPECT_GT(infoNumber(r, "patterns"), 1);
        // asDoubles gives a flat list, so the shapes are checked here: params is a 1 by 2 row,
        // while the gradient in info has two rows.
        EXPECT_EQ(mxGetM(r.outputs[0].get()), 1u);
        EXPECT_EQ(mxGetN(r.outputs[0].get()), 2u);
        EXPECT_EQ(mxGetM(infoField(r, "gradient")), 2u);
    }
}

// params0 of any numeric or logical class, the field's inputs too, read as
// Calvetta reads them; without params0 the fit starts at zeros.
TEST(CalvettaFit, InputClassesAndTheStart)
{
    const Field f{{1, 5, 9, 2, 6, 3, 7, 10, 11, 4}, {1, 1, 2, 2, 3, 1, 3, 2, 2, 1}};
    const FieldFit zero = kernelFit(f, 0, 0);
    const CallResult plain = fitCall(f);
    ASSERT_FALSE(plain.error) << describe(plain.error);
    expectSame(numbers(plain, 0), zero.params, "no params0");
    // Each value is exact in its class (small whole numbers in int32 and uint8, 0.5 and -0.25 in
    // single), so converting to double loses nothing and the result can still match by bits.
    // params0 is a column here and a row in the other tests; both must be read.
    const CallResult converted = standin::call(
        mexFunction, 1,
        {standin::makeConverted(mxINT32_CLASS, 10, 1, f.locations), standin::makeConverted(mxUINT8_CLASS, 10, 1, f.colors),
         standin::makeConverted(mxSINGLE_CLASS, 2, 1, {0.5, -0.25})});
    ASSERT_FALSE(converted.error) << describe(converted.error);
    expectSame(numbers(converted, 0), kernelFit(f, 0.5, -0.25).params, "converted");
    EXPECT_EQ(converted.scratchHeld, 0u);
}

// Names in any case; the last of a repeated name counts; each changes what
// it says.
TEST(CalvettaFit, Options)
{
    std::mt19937_64 g(22);
    const Field f = randomField(g, 400, 500);
    const FieldFit loose = kernelFit(f, 2, -2, {1e-2, 100});
    // MaxIterations is given as 0 and later as 100. Were the first to count, the fit would end at
    // its start of (2, -2) and the params would differ from the kernel's.
    const CallResult r = fitCall(f, {makeRow({2, -2}), makeString("maxiterations"), standin::makeScalar(0),
                                     makeString("TOLERANCE"), standin::makeScalar(1e-2), makeString("MaxIterations"),
                                     standin::makeScalar(100), makeString("bootstrap"), standin::makeScalar(0)});
    ASSERT_FALSE(r.error) << describe(r.error);
    EXPECT_EQ(r.scratchHeld, 0u);
    expectSame(numbers(r, 0), loose.params, "loose");
    // Shows that 1e-2 really ends this fit sooner than the default tolerance does, so a gateway
    // that ignored the option would not pass the comparison above.
    EXPECT_LT(loose.iterations, kernelFit(f, 2, -2).iterations);
    // Options straight after colors: params0 left out.
    const CallResult none = fitCall(f, {makeString("Tolerance"), standin::makeScalar(1e-2)});
    ASSERT_FALSE(none.error) << describe(none.error);
    expectSame(numbers(none, 0), kernelFit(f, 0, 0, {1e-2, 100}).params, "no params0");
}

// Not converged is never reported as converged: a warning, the last iterate.
TEST(CalvettaFit, IterationLimit)
{
    std::mt19937_64 g(23);
    const Field f = randomField(g, 400, 500);
    const CallResult r = fitCall(f, {makeRow({3, -3}), makeString("MaxIterations"), standin::makeScalar(1)});
    ASSERT_FALSE(r.error) << describe(r.error);
    ASSERT_EQ(r.warnings.size(), 1u);
    // The last argument is the plural ending: empty for one iteration, "s" for other counts, as in
    // the stalled test below.
    EXPECT_EQ(r.warnings[0], (tableMessage(Msg::fitNotConverged, "iteration limit", 1, "")));
    EXPECT_EQ(infoNumber(r, "converged"), 0);
    EXPECT_EQ(infoStop(r), "iteration limit");
    expectSame(numbers(r, 0), kernelFit(f, 3, -3, {1e-12, 1}).params, "one step");
}

// A tolerance below what double arithmetic resolves: once a step no longer
// moves the weights the fit stops, stalled, rather than take the same
// point until the iterations run out; its params are the maximum.
TEST(CalvettaFit, AToleranceTooFineStalls)
{
    std::mt19937_64 g(24);
    const Field f = randomField(g, 4000, 2000);
    const CallResult r = fitCall(f, {makeString("Tolerance"), standin::makeScalar(1e-300)});
    ASSERT_FALSE(r.error) << describe(r.error);
    const int iterations = static_cast<int>(infoNumber(r, "iterations"));
    EXPECT_EQ(infoStop(r), "stalled");
    EXPECT_EQ(infoNumber(r, "converged"), 0);
    // Well under the default limit of 100, so it was the stall and not the iteration count that
    // ended the fit.
    EXPECT_LT(iterations, 20);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0], tableMessage(Msg::fitNotConverged, "stalled", iterations, iterations == 1 ? "" : "s"));
    const FieldFit converged = kernelFit(f, 0, 0);
    ASSERT_EQ(converged.end, FitEnd::converged);
    // Near rather than equal by bits: the two fits stop by different rules, so they may end on
    // points that differ in their last digits.
    EXPECT_NEAR(numbers(r, 0)[0], converged.params[0], 1e-12);
    EXPECT_NEAR(numbers(r, 0)[1], converged.params[1], 1e-12);
}

// The warning with the kernel's direction.
Message atInfinity(const Field &f)
{
    // Starts from zeros, as the gateway does without params0, so that the direction printed in the
    // expected warning is the one the gateway's fit finds.
    const FieldFit fit = kernelFit(f, 0, 0);
    EXPECT_EQ(fit.end, FitEnd::atInfinity);
    return tableMessage(Msg::maximumAtInfinity, fit.direction[0], fit.direction[1]);
}

// Fields with no finite answer: a warning with an identifier, info says so.
TEST(CalvettaFit, FieldsWithoutAFiniteAnswer)
{
    const double nan = std::nan("");
    const Message oneWeight = tableMessage(Msg::unidentifiedOne, "betaV", "vertical");
    const Message bothWeights = tableMessage(Msg::unidentifiedBoth);
    // The entries of params are of three kinds. NaN asks for a NaN weight with an infinite
    // standard error; an infinity asks for that very value; a finite number asks just for a finite
    // weight and error and is not itself compared, so the 0 of the first case is no claim about
    // betaH.
    const struct {
        const char *what;
        Field field;
        Message warning;
        const char *stop;
        double params[2];
    } cases[] = {
        {"no vertical pair", {{1, 2, 3, 4, 1, 2, 3, 4}, {1, 1, 2, 1, 2, 2, 1, 1}},
         oneWeight,
         "converged", {nan, 0}},
        {"no pair at all", {{1, 10, 20}, {1, 2, 3}},
         bothWeights,
         "unidentified", {nan, nan}},
        {"no items", {{}, {}},
         bothWeights,
         "unidentified", {nan, nan}},
        {"every pair agrees", {{1, 2, 5, 6, 9, 10}, {3, 3, 3, 3, 3, 3}},
         atInfinity({{1, 2, 5, 6, 9, 10}, {3, 3, 3, 3, 3, 3}}),
         "maximum at infinity", {INFINITY, INFINITY}},
    };
    for (const auto &c : cases) {
        const CallResult r = fitCall(c.field);
        ASSERT_FALSE(r.error) << c.what << ": " << describe(r.error);
        ASSERT_EQ(r.warnings.size(), 1u) << c.what;
        EXPECT_EQ(r.warnings[0], c.warning) << c.what << ": " << r.warnings[0].id << " " << r.warnings[0].text;
        EXPECT_EQ(infoStop(r), c.stop) << c.what;
        // A warning does not rule out convergence: with no vertical pair betaV is NaN, but betaH
        // is still fitted and converged is 1.
        EXPECT_EQ(infoNumber(r, "converged"), std::string(c.stop) == "converged") << c.what;
        const std::vector<double> params = numbers(r, 0), se = numbers(r, 1);
        for (int i = 0; i < 2; ++i) {
            if (std::isnan(c.params[i]))
                EXPECT_TRUE(std::isnan(params[i]) && se[i] == INFINITY) << c.what;
            else if (std::isinf(c.params[i]))
                EXPECT_EQ(params[i], c.params[i]) << c.what;
            else
                EXPECT_TRUE(std::isfinite(params[i]) && std::isfinite(se[i])) << c.what;
        }
    }
}

// The error table of the help, in its order: each call breaks the check
// named and every later one.
TEST(CalvettaFit, ChecksInOrder)
{
    const Array two = makeColumn({1, 5}), start = makeRow({0, 0}), one = standin::makeScalar(1);
    // A cell array fails the class checks of locations and colors. With cells in both places, an
    // error about params0 proves that its checks come first: cell, cell, one, one has bad
    // locations and an option without its pair, yet must report startCount.
    const Array cell = standin::makeArray(mxCELL_CLASS, 2, 1), sparse = standin::makeSparse(2, 1, 1);
    // Three elements pass the count check, so the NaN in second place is what this start is
    // refused for. The name serves both as an option without a value and, after start and one, as
    // the value of an option whose name is not text.
    const Array nanStart = makeRow({0, NAN, 1}), name = makeString("Tolerance");
    const struct {
        // 4 is one output more than the three the gateway has.
        int outputs;
        std::vector<Array> inputs;
        Message error;
    } cases[] = {
        {1, {two}, tableMessage(Msg::fitCall)},
        {4, {two, two}, tableMessage(Msg::fitCall)},
        {1, {cell, cell, cell, one}, tableMessage(Msg::startClass)},
        {1, {cell, cell, sparse}, tableMessage(Msg::startClass)},
        {1, {cell, cell, one, one}, tableMessage(Msg::startCount)},
        {1, {cell, cell, nanStart, one}, tableMessage(Msg::startFinite)},
        {1, {cell, cell, start, one}, tableMessage(Msg::locationsClass)},
        {1, {two, sparse, start, one}, tableMessage(Msg::colorsClass)},
        {1, {two, one, start, one}, tableMessage(Msg::colorsCount)},
        {1, {two, two, start, name}, tableMessage(Msg::optionPairs)},
        {1, {two, two, name}, tableMessage(Msg::optionPairs)},
        {1, {two, two, start, one, name}, tableMessage(Msg::optionName)},
        {1, {two, two, standin::makeChars(2, 2, "abcd"), one},
         tableMessage(Msg::optionName)},
        {1, {two, two, makeString("Tol"), one},
         tableMessage(Msg::unknownOption, "Tol")},
        {1, {two, two, makeString(""), one},
         tableMessage(Msg::unknownOption, "")},
        {1, {two, two, makeString("Seed"), one, makeString("Level"), one}, tableMessage(Msg::optionValue, "Level", "a scalar between 0 and 1")},
        {1, {two, two, makeString(std::string(70, 'T')), one},
         tableMessage(Msg::unknownOption, (std::string(64, 'T') + "...").c_str())},
        {1, {two, two, makeString("Level"), standin::makeScalar(0.5), makeString("Tol"), one},
         tableMessage(Msg::unknownOption, "Tol")},
    };
    // No option name's text is left behind: Octave would lose it.
    for (const auto &c : cases) {
        const CallResult r = standin::call(mexFunction, c.outputs, c.inputs);
        EXPECT_EQ(expectError(r, c.error), "") << c.error.text;
        EXPECT_EQ(r.textsHeld, 0u) << c.error.text;
    }
}

// Each option's bad values, with its text.
TEST(CalvettaFit, OptionValues)
{
    const Array complexOne = standin::makeArray(mxDOUBLE_CLASS, 1, 1, true);
    const Array logical = standin::makeArray(mxLOGICAL_CLASS, 1, 1), pair = makeRow({1, 2});
    const Array text = makeString("1"), empty = standin::makeDouble(0, 0, {});
    // None of these is a real, full, numeric 1 by 1 array, so every option must refuse them all.
    // That includes a logical, which params0 would accept.
    const std::vector<Array> notScalars{complexOne, logical, pair, text, empty, standin::makeSparse(1, 1, 1)};
    const struct {
        const char *name;
        // Values on or just past each limit, with fractions where a whole number is needed. The
        // seed uses 2^53 + 2 because 2^53 + 1 is not a double: it would round to 2^53, which is
        // allowed.
        std::vector<double> bad;
        const char *what;
    } cases[] = {
        {"Tolerance", {0, -1, INFINITY, NAN}, "a positive finite scalar"},
        {"MaxIterations", {-1, 1.5, 1e6 + 1, NAN, INFINITY}, "a whole number from 0 to 1e6"},
        {"Bootstrap", {-1, 0.5, 1e6 + 1, NAN}, "a whole number from 0 to 1e6"},
        {"BurnIn", {-1, 2.5, 1e9 + 1, INFINITY}, "a whole number from 0 to 1e9"},
        {"Seed", {-1, 0.5, 0x1p53 + 2, NAN, INFINITY}, TESSALY_SEED_RULE},
        {"Level", {0, 1, -0.5, NAN}, "a scalar between 0 and 1"},
    };
    // A valid field, so that the option is the one thing wrong with the call.
    const Field f{{1, 5}, {1, 2}};
    for (const auto &c : cases) {
        // A fresh copy for each option, so that one option's bad numbers are not tried on the
        // next, where they may be allowed.
        std::vector<Array> values = notScalars;
        for (double x : c.bad)
            values.push_back(standin::makeScalar(x));
        for (const Array &value : values) {
            const CallResult r = fitCall(f, {makeString(c.name), value});
            EXPECT_EQ(expectError(r, tableMessage(Msg::optionValue, c.name, c.what)), "") << c.name;
            EXPECT_EQ(r.textsHeld, 0u) << c.name;
        }
    }
    // The edges that are allowed; a seed as the seed rule has it.
    const CallResult edges = fitCall(f, {makeString("Seed"), standin::makeScalar(0x1p53), makeString("level"),
                                         standin::makeScalar(0.999), makeString("BurnIn"), standin::makeScalar(0),
                                         makeString("MaxIterations"), standin::makeConverted(mxINT8_CLASS, 1, 1, {5})});
    // Errors alone are checked: two items in cells 1 and 5 form no horizontal pair, so a warning
    // about that weight is no failure here.
    EXPECT_FALSE(edges.error) << describe(edges.error);
    // Written through the data pointer because the makers take doubles, and UINT64_MAX is not a
    // double. It lies far above 2^53, the limit for a seed given as a double, yet must be accepted
    // in this class.
    Array widest = standin::makeArray(mxUINT64_CLASS, 1, 1);
    *static_cast<uint64_t *>(mxGetData(widest.get())) = UINT64_MAX;
    EXPECT_FALSE(fitCall(f, {makeString("Seed"), widest}).error);
}

// 8 is the first color past the range. The kernel ends such a field as undefined, and the gateway
// must turn that into an error, not a warning.
TEST(CalvettaFit, ColorsOutsideOneToSeven)
{
    EXPECT_EQ(expectError(fitCall({{1, 5, 9}, {1, 8, 1}}), tableMessage(Msg::fitColors)), "");
}

// Scratch in this order: each converted input, the codes, the cell index;
// a refusal at each ends the call with its text.
TEST(CalvettaFit, ScratchMemory)
{
    // None of the three arrays is double, so each needs a converted copy, and the option adds a
    // request for its name. With the two requests of the count that makes six.
    const std::vector<Array> inputs{standin::makeConverted(mxINT32_CLASS, 6, 1, {1, 5, 9, 2, 6, 3}),
                                    standin::makeConverted(mxUINT8_CLASS, 6, 1, {1, 1, 2, 2, 3, 1}),
                                    standin::makeConverted(mxSINGLE_CLASS, 1, 2, {0.5, 0.25}),
                                    makeString("Tolerance"), standin::makeScalar(1e-9)};
    const CallResult fine = standin::call(mexFunction, 3, inputs);
    ASSERT_FALSE(fine.error) << describe(fine.error);
    EXPECT_EQ(fine.scratchHeld, 0u);
    const char *const texts[] = {"Cannot get memory for an option name.", "Cannot get memory for a converted input.",
                                 "Cannot get memory for a converted input.", "Cannot get memory for a converted input.",
                                 "Cannot get memory for the count patterns.", "Cannot get memory for the cell index."};
    // Ties the list to the code: a request added or removed in the gateway fails here, before the
    // loop pairs refusals with the wrong texts.
    ASSERT_EQ(fine.scratchTaken, std::size(texts));
    // Counts from 1, because 0 means no refusal. A failing value of 1 hits the option name, 2 to 4
    // the converted inputs, 5 the patterns and 6 the cell index.
    for (size_t failing = 1; failing <= std::size(texts); ++failing) {
        standin::failMallocAt(static_cast<int>(failing));
        const CallResult result = standin::call(mexFunction, 3, inputs);
        // Turned off at once, so that the refusal cannot reach a later call or test.
        standin::failMallocAt(0);
        EXPECT_EQ(expectError(result, tableMessage(Msg::noMemory, texts[failing - 1])), "") << failing;
    }
}

// Ctrl-C while the field's patterns are counted (the table's passes, or the
// sort where cells lie apart) ends the call with the interrupt's error, its
// workers joined, on one thread and on eight.
TEST(CalvettaFit, AnInterruptDuringTheCountEndsTheCall)
{
    std::mt19937_64 g(5);
    const int n = 1100000;
    // A spread of 1 keeps the 990000 cells side by side; 5 multiplies every location, leaving at
    // least four empty cells between used ones, so that both ways of counting are interrupted.
    for (const int spread : {1, 5}) {
        Field f = randomField(g, n, n - n / 10);
        for (double &x : f.locations)
            x *= spread;
        for (const char *threads : {"1", "8"}) {
            // Holds for the rest of this loop body, so the uninterrupted and the interrupted call
            // run on the same number of threads.
            const standin::ThreadSetting setting(threads);
            ASSERT_FALSE(fitCall(f).error) << threads << " threads, spread " << spread;
            // The full run must poll at least twice, so that an interrupt at the first poll comes
            // while there is still work to do. Too small an n would fail here instead of testing
            // nothing.
            ASSERT_GE(standin::interruptPolls(), 2) << threads << " threads, spread " << spread;
            standin::interruptAtPoll(1);
            const CallResult r = fitCall(f);
            standin::interruptAtPoll(0);
            EXPECT_EQ(expectError(r, tableMessage(Msg::interrupted)), "")
                << threads << " threads, spread " << spread;
            // The scratch must come back on the error path too, not just after a finished fit.
            EXPECT_EQ(r.scratchHeld, 0u);
        }
    }
}

}  // namespace
