// The subset driver through the stand-in host: checks and their order, and
// the help's table of them, the rounding of K, the trivial cases for several
// classes, the size guard and the exact row count.
#include "call_expectations.h"
#include "choose_subsets.h"
#include "odd_subset_sizes.h"
#include "orrimund_errors.h"
#include "standin.h"
#include "subset_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <regex>

namespace {

using standin::Array;
using standin::Message;
using Says = OrrimundMessage;

// Lets standin::call run chooseSubsets without going through mexFunction, whose argument checks
// ChecksInOrder tests. The N-d test relies on this: it asks for two outputs with X and K alone,
// which mexFunction answers with badInputCount.
void driver(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    chooseSubsets(outputCount, outputs, inputCount, inputs);
}

// The full list of warnings a call should give, one shortInput or none. Callers compare it with
// the whole result, so an extra or repeated warning fails as well as a missing one.
std::vector<Message> shortInputIf(bool warns)
{
    return warns ? std::vector<Message>{orrimundMessage(Says::shortInput)} : std::vector<Message>{};
}

// Calls the driver with X and K and no p. K goes in as a double scalar without rounding, so the
// driver's own rounding is part of what is tested.
standin::CallResult choose(const Array &x, double k, int outputCount = 1)
{
    return standin::call(driver, outputCount, {x, standin::makeScalar(k)});
}

// What the table's predicates make of a call, as the fuzz checks apply them:
// the argument error, else p's.
std::optional<Says> predictedError(int outputCount, const std::vector<Array> &inputs)
{
    // This has to come before p's check. With four inputs and a cell as p both rules are broken,
    // and the expected answer is the input count.
    if (const OrrimundCheck *failed = orrimundArgumentCheck(outputCount, inputs))
        return failed->which;
    // The predicate has to weigh the output count itself: with one output and a cell as p, the
    // table below expects no error at all.
    if (orrimundCheck(Says::badP).fails(outputCount, inputs))
        return Says::badP;
    return std::nullopt;
}

// The driver's checks in their order, each before p is looked at; p's check
// comes after the driver's warning and before any work on P. The table's
// predicates must pick the same check.
TEST(Driver, ChecksInOrder)
{
    // Three elements, so that K = 4 is the case K > N and K = 2 is an ordinary enumeration.
    const Array x = standin::makeRow({1, 2, 3});
    const Array k = standin::makeScalar(2);
    const Array p = standin::makeColumn({0.5, 0.5, 0.5});
    const Array cell = standin::makeArray(mxCELL_CLASS, 1, 3);
    const Array sparse = standin::makeSparse(3, 3, 2);
    // The value 2 would be a good K; the int32 class alone makes this one bad.
    const Array kInt = standin::makeTyped<int32_t>(mxINT32_CLASS, 1, 1, {2});
    const Array kPair = standin::makeRow({2, 3});
    const Array kEmpty = standin::makeDouble(0, 0, {});
    const Array pSparse = standin::makeSparse(3, 1, 2);
    const Array pChar = standin::makeArray(mxCHAR_CLASS, 3, 1);
    // Many rows break two rules at once, and the error expected is the one checked first. A row
    // with a single fault would still pass if two checks changed places, so keep the bad p in the
    // rows that test an earlier check.
    const struct {
        const char *what;
        int outputs;
        std::vector<Array> inputs;
        std::optional<Says> error;
        std::vector<Says> warnings;
    } cases[] = {
        {"two inputs", 2, {x, k}, Says::badInputCount, {}},
        {"four inputs, bad p", 2, {x, k, cell, cell}, Says::badInputCount, {}},
        {"no inputs", 1, {}, Says::badInputCount, {}},
        {"input count before output count", 3, {x, k}, Says::badInputCount, {}},
        {"three outputs with valid inputs", 3, {x, k, p}, Says::badOutputCount, {}},
        {"output count before class and p", 3, {cell, k, cell}, Says::badOutputCount, {}},
        {"cell X, bad p", 2, {cell, k, cell}, Says::badXClass, {}},
        {"class before K", 1, {cell, kInt, p}, Says::badXClass, {}},
        {"sparse X, bad p", 2, {sparse, k, cell}, Says::sparseX, {}},
        {"sparse X, good p", 2, {sparse, k, p}, Says::sparseX, {}},
        {"int32 K, bad p", 2, {x, kInt, cell}, Says::badK, {}},
        {"1x2 K", 1, {x, kPair, p}, Says::badK, {}},
        {"empty K", 1, {x, kEmpty, p}, Says::badK, {}},
        {"good X and K, bad p", 2, {x, k, cell}, Says::badP, {}},
        {"sparse p", 2, {x, k, pSparse}, Says::badP, {}},
        {"char p", 2, {x, k, pChar}, Says::badP, {}},
        {"K > N warns before p is checked", 2, {x, standin::makeScalar(4), cell}, Says::badP, {Says::shortInput}},
        {"one output: p is not looked at", 1, {x, k, cell}, std::nullopt, {}},
        {"two outputs, all good", 2, {x, k, p}, std::nullopt, {}},
    };
    for (const auto &c : cases) {
        // Goes through mexFunction, not driver, because the argument checks belong to what is
        // tested here.
        const auto result = standin::call(mexFunction, c.outputs, c.inputs);
        if (c.error) {
            // expectError gives an empty string when the error is the expected one, otherwise a
            // text that the failure shows.
            EXPECT_EQ(expectError(result, orrimundMessage(*c.error)), "") << c.what;
        } else {
            EXPECT_FALSE(result.error) << c.what << ": " << describe(result.error);
        }
        std::vector<Message> warnings;
        for (Says w : c.warnings)
            warnings.push_back(orrimundMessage(w));
        // Compared after failed calls too. The row with K = 4 needs this: shortInput must already
        // have been given when p is refused.
        EXPECT_EQ(result.warnings, warnings) << c.what;
        // The same row is put to the predicates alone, so the table that the fuzz checks use
        // cannot drift from the driver's order unnoticed. Warnings are not predicted.
        EXPECT_EQ(predictedError(c.outputs, c.inputs), c.error) << c.what;
    }
}

// The help's table of errors, then of warnings, as "identifier text" in its
// order. Lines without an identifier explain the one above; "(also [F], [A])"
// after a text stands for that text with each of those for its bracketed name.
struct HelpTables {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Adds one entry for a plain text and several for a text with an "also" note. "bad [M] value (also
// [F], [A])" becomes "bad [M] value", "bad [F] value" and "bad [A] value", in that order, each
// after the identifier.
void addHelpEntry(const std::string &id, const std::string &text, std::vector<std::string> &into)
{
    static const std::regex also(R"((.*)(\[\w+\])(.*) \(also (.*)\))");
    static const std::regex name(R"(\[\w+\])");
    std::smatch m;
    if (!std::regex_match(text, m, also)) {
        into.push_back(id + " " + text);
        return;
    }
    // The text's own name goes in front of the names in the note, which sets the order of the
    // entries. The joined string needs a variable of its own because the regex iterator below
    // keeps pointing into it.
    const std::string before = m[1], after = m[3], names = m[2].str() + m[4].str();
    for (std::sregex_iterator n(names.begin(), names.end(), name), end; n != end; ++n)
        into.push_back(id + " " + before + n->str() + after);
}

// Reads the help line by line, with `into` as the state: a heading selects the list to fill, a
// bare "%" ends the table, and while it is null, entries are passed over. An entry's text has to
// stand on one line, since lines without an identifier are skipped.
HelpTables readHelpTables(const std::string &path)
{
    std::ifstream help(path);
    // The test goes on after this failure with empty tables, so an unreadable help also shows up
    // as a mismatch of the lists.
    EXPECT_TRUE(help) << "cannot read " << path;
    static const std::regex entry(R"(%\s+(Korvel:Tessaly:\w+)\s+(.*\S)\s*)");
    HelpTables tables;
    std::vector<std::string> *into = nullptr;
    for (std::string line; std::getline(help, line);) {
        std::smatch m;
        // The errors heading may stand anywhere in its line, while the warnings heading and the
        // closing "%" must be the whole line. Trailing white space after either of those two would
        // keep it from being recognised.
        if (line.find("Errors (identifier, message), checked in this order:") != std::string::npos)
            into = &tables.errors;
        else if (line == "%   Warnings:")
            into = &tables.warnings;
        else if (line == "%")
            into = nullptr;
        else if (into && std::regex_match(line, m, entry))
            addHelpEntry(m[1], m[2], *into);
    }
    return tables;
}

// Puts the rows from `from` up to but not including `to` in the form addHelpEntry builds,
// identifier, one space, text, so the two lists can be compared directly.
std::vector<std::string> entries(const OrrimundCheck *from, const OrrimundCheck *to)
{
    std::vector<std::string> out;
    for (; from != to; ++from)
        out.push_back(from->message.id + " " + from->message.text);
    return out;
}

// Whole lists are compared, so a missing, extra, repeated or misplaced entry fails. A help line
// with an "also" note must match as many consecutive rows of the table as it has names.
TEST(Driver, HelpListsTheErrorsAndWarningsInOrder)
{
    const HelpTables help = readHelpTables(TESSALY_HELP_DIR "/Orrimund.m");
    EXPECT_EQ(help.errors, entries(std::begin(orrimundErrors), std::end(orrimundErrors)));
    EXPECT_EQ(help.warnings, entries(std::begin(orrimundWarnings), std::end(orrimundWarnings)));
}

TEST(Driver, RoundsKToNearestWithSpecialValuesAtTheMinimum)
{
    // Halves go up, not away from zero: 2.5 gives 3 but -0.5 gives 0. The limit applies to the
    // rounded value: 2^31 - 1 is kept as INT32_MAX, while 2^31 - 0.5 would round to 2^31, which
    // int32_t cannot hold, and gives INT32_MIN.
    const double big = std::ldexp(1.0, 31);
    const double inf = std::numeric_limits<double>::infinity();
    const struct { double k; int32_t want; } cases[] = {
        {0.5, 1}, {0.49, 0}, {2.5, 3}, {-0.5, 0}, {-0.51, -1}, {7, 7},
        {big - 1, INT32_MAX}, {big - 0.5, INT32_MIN}, {3e9, INT32_MIN}, {-big, INT32_MIN},
        {-big - 0.75, INT32_MIN}, {std::nan(""), INT32_MIN}, {inf, INT32_MIN}, {-inf, INT32_MIN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundSubsetSize(c.k), c.want) << "K = " << c.k;
}

TEST(Driver, ShapeAndWarningFollowRoundedK)
{
    const double big = std::ldexp(1.0, 31);
    // N is 3. A K too large for int32_t becomes INT32_MIN and so counts as below 1, not above N:
    // 3e9 gives a silent 0 x 0, while 2^31 - 1 is still a number above 3 and warns. 0.5 rounds to
    // 1 and gives the 3 x 1 copy.
    const struct { double k; int64_t rows, cols; bool warns; } cases[] = {
        {0.5, 3, 1, false}, {0.49, 0, 0, false}, {2.5, 1, 3, false}, {-0.5, 0, 0, false},
        {std::nan(""), 0, 0, false}, {HUGE_VAL, 0, 0, false}, {-HUGE_VAL, 0, 0, false},
        {3e9, 0, 0, false}, {big - 1, 0, 0, true}, {big - 0.5, 0, 0, false},
        {4, 0, 0, true}, {3, 1, 3, false}, {1, 3, 1, false}, {2, 3, 2, false},
    };
    const Array x = standin::makeRow({10, 20, 30});
    for (const auto &c : cases) {
        const auto result = choose(x, c.k);
        ASSERT_FALSE(result.error) << "K = " << c.k;
        const mxArray *s = result.outputs[0].get();
        EXPECT_EQ(mxGetM(s), static_cast<size_t>(c.rows)) << "K = " << c.k;
        EXPECT_EQ(mxGetN(s), static_cast<size_t>(c.cols)) << "K = " << c.k;
        EXPECT_EQ(result.warnings, shortInputIf(c.warns))
            << "K = " << c.k;
    }
}

// K is the host's scalar value of a one-element double, whatever its storage.
TEST(Driver, ReadsAComplexOrSparseKAsItsValue)
{
    const Array x = standin::makeRow({1, 2, 3, 4, 5});
    for (const OddSubsetSize &c : oddSubsetSizes()) {
        const auto result = standin::call(driver, 1, {x, c.k});
        ASSERT_FALSE(result.error) << c.what;
        // For K = 3 there are 5 choose 3 = 10 rows. For K = 0 the same expression gives 0 x 0.
        EXPECT_EQ(standin::dimensions(result.outputs[0].get()),
                  (std::vector<int64_t>{c.value == 3 ? 10 : 0, c.value})) << c.what;
    }
}

TEST(Driver, TrivialCasesKeepTheClass)
{
    for (mxClassID cls : {mxDOUBLE_CLASS, mxINT16_CLASS, mxCHAR_CLASS, mxLOGICAL_CLASS, mxUINT8_CLASS,
                          mxSINGLE_CLASS, mxINT64_CLASS}) {
        const size_t w = standin::elementSizeOf(cls);
        const Array x = standin::makeArray(cls, 2, 2);
        // The bytes are all different, 1 to 32 at the widest, so a copy that swaps or drops
        // elements cannot compare equal.
        std::vector<unsigned char> bytes(4 * w);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i + 1);
        std::memcpy(mxGetData(x.get()), bytes.data(), bytes.size());
        // No elements, yet three columns: emptiness has to be judged by the element count, and the
        // result is 0 x 0, not 0 x 3.
        const Array empty = standin::makeArray(cls, 0, 3);
        // Empty X gives 0 x 0 before any other case is looked at: K = 1 would
        // copy it as a 0 x 1 column, K > N would warn.
        const struct { Array x; double k; int64_t rows, cols; bool sameData, warns; } cases[] = {
            {empty, 5, 0, 0, false, false}, {empty, 1, 0, 0, false, false}, {empty, std::nan(""), 0, 0, false, false},
            {x, 1, 4, 1, true, false}, {x, 4, 1, 4, true, false}, {x, 0, 0, 0, false, false}, {x, 5, 0, 0, false, true},
        };
        for (const auto &c : cases) {
            const auto result = choose(c.x, c.k);
            ASSERT_FALSE(result.error);
            const mxArray *s = result.outputs[0].get();
            const std::string what = "class " + std::to_string(cls) + " N " +
                                     std::to_string(mxGetNumberOfElements(c.x.get())) + " K " + std::to_string(c.k);
            EXPECT_EQ(mxGetClassID(s), cls) << what;
            EXPECT_EQ(standin::dimensions(s), (std::vector<int64_t>{c.rows, c.cols})) << what;
            EXPECT_EQ(result.warnings, shortInputIf(c.warns)) << what;
            if (c.sameData) {
                // K = 1 gives a column and K = N a row. With one dimension equal to 1 the storage
                // order is that of X, so the bytes must match as they stand.
                EXPECT_EQ(0, std::memcmp(mxGetData(s), bytes.data(), bytes.size()));
            }
        }
    }
}

TEST(Driver, EnumeratesAMatrixInColumnOrder)
{
    // X is taken as one list in storage order, here 1, 4, 2, 5, 3, 6. The model's subset {0, 3}
    // therefore stands for the values 1 and 5.
    const Array x = standin::makeDouble(2, 3, {1, 4, 2, 5, 3, 6});  // columns (1,4) (2,5) (3,6)
    const auto result = choose(x, 2);
    ASSERT_FALSE(result.error);
    const Array &s = result.outputs[0];
    ASSERT_EQ(mxGetM(s.get()), 15u);
    ASSERT_EQ(mxGetN(s.get()), 2u);
    const auto got = standin::values<double>(s);
    const double source[] = {1, 4, 2, 5, 3, 6};
    const auto rows = modelSubsets(6, 2);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(got[r + j * 15], source[rows[r][j]]);
}

TEST(Driver, ComplexXCopiesKeepTheImaginaryPartEnumerationDropsIt)
{
    // K = 1 takes the copying path and K = 2 the enumerating one. The pairs (1,2), (1,3), (2,3)
    // stored by columns read 1, 1, 2, 2, 3, 3.
    const Array x = standin::makeArray(mxDOUBLE_CLASS, 1, 3, true);
    for (int i = 0; i < 3; ++i) {
        mxGetPr(x.get())[i] = i + 1;
        standin::imagData(x)[i] = 10 * (i + 1);
    }
    const auto copy = choose(x, 1);
    ASSERT_TRUE(mxIsComplex(copy.outputs[0].get()));
    EXPECT_EQ(standin::imagData(copy.outputs[0])[2], 30);
    const auto pairs = choose(x, 2);
    EXPECT_FALSE(mxIsComplex(pairs.outputs[0].get()));
    EXPECT_EQ(standin::values<double>(pairs.outputs[0]), (std::vector<double>{1, 1, 2, 2, 3, 3}));
}

// Octave's mxSetN keeps dimensions past the second: a copy reshaped with it
// came back 8x1x2 over 8 elements of data. The seam offers only
// mxSetDimensions; on both hosts the copies must be true 2-d shapes.
TEST(Driver, CopiesOfNdInputAreTrueColumnsAndRows)
{
    for (standin::Host host : {standin::Host::octave, standin::Host::matlab}) {
        standin::actAs(host);
        for (mxClassID cls : {mxDOUBLE_CLASS, mxINT8_CLASS, mxLOGICAL_CLASS, mxCHAR_CLASS}) {
            for (bool complex : {false, true}) {
                // Complex input is tried with doubles alone; the other classes run once, as real
                // arrays.
                if (complex && cls != mxDOUBLE_CLASS)
                    continue;
                const Array x = standin::makeArrayDims(cls, {2, 2, 2}, complex);
                const size_t bytes = 8 * mxGetElementSize(x.get());
                for (size_t i = 0; i < bytes; ++i)
                    static_cast<unsigned char *>(mxGetData(x.get()))[i] = static_cast<unsigned char>(i + 1);
                if (complex)
                    for (int i = 0; i < 8; ++i)
                        standin::imagData(x)[i] = -i;
                // X has 2 * 2 * 2 = 8 elements, so K = 1 and K = 8 are the two copying cases. Both
                // must come back with exactly two dimensions.
                const struct { double k; std::vector<int64_t> dims; } cases[] = {{1, {8, 1}}, {8, {1, 8}}};
                for (const auto &c : cases) {
                    const auto result = choose(x, c.k, 2);
                    ASSERT_FALSE(result.error);
                    const mxArray *s = result.outputs[0].get();
                    const std::string what = "host " + std::to_string(static_cast<int>(host)) + " class " +
                                             std::to_string(cls) + " K " + std::to_string(c.k);
                    EXPECT_EQ(standin::dimensions(s), c.dims) << what;
                    EXPECT_EQ(mxGetNumberOfElements(s), 8u) << what;
                    EXPECT_EQ(0, std::memcmp(mxGetData(s), mxGetData(x.get()), bytes)) << what;
                    EXPECT_EQ(mxIsComplex(s), complex) << what;
                    if (complex) {
                        EXPECT_EQ(standin::imagData(result.outputs[0])[7], -7) << what;
                    }
                }
            }
        }
    }
    // The chosen host stays in force after the loop, so it is set back for the tests that follow.
    standin::actAs(standin::Host::matlab);
}

// The stand-in answers as each host does where the tests above depend on it:
// char's width, the columns of an N-d array, a shape set whole.
TEST(Driver, StandinAnswersAsEachHost)
{
    const struct { standin::Host host; size_t charBytes; } cases[] = {
        {standin::Host::octave, 1}, {standin::Host::matlab, 2},
    };
    for (const auto &c : cases) {
        standin::actAs(c.host);
        EXPECT_EQ(mxGetElementSize(standin::makeArray(mxCHAR_CLASS, 1, 1).get()), c.charBytes);
        const Array x = standin::makeArrayDims(mxDOUBLE_CLASS, {2, 2, 2});
        // The column count of an N-d array is the product of its dimensions after the first, here
        // 2 * 2. Code that takes it for the second dimension goes wrong on such input.
        EXPECT_EQ(mxGetN(x.get()), 4u);
        EXPECT_EQ(mxGetNumberOfDimensions(x.get()), 3);
        // The trailing 1 must be dropped: setting 8 x 1 x 1 has to read back as 8 x 1.
        const mwSize column[] = {8, 1, 1};
        mxSetDimensions_700(x.get(), column, 3);
        EXPECT_EQ(standin::dimensions(x.get()), (std::vector<int64_t>{8, 1}));
    }
    standin::actAs(standin::Host::matlab);
}

TEST(Driver, CountsExactlyWherePartialProductsPass32Bits)
{
    // 145 choose 5 fits in 32 bits, but five times it, the product before the last division when
    // multiplying and dividing in turn, is 2 490 937 020, above 2^31 - 1. 60 choose 30 needs 64
    // bits for the result itself.
    const struct { int64_t n, k, rows; } cases[] = {
        {145, 5, 498187404}, {40, 10, 847660528}, {28, 14, 40116600}, {50000, 2, 1249975000},
        {4, 2, 6}, {7, 6, 7}, {60, 30, 118264581564861424},
    };
    for (const auto &c : cases) {
        const SubsetCount count = countSubsets(c.n, c.k);
        EXPECT_EQ(count.rows, c.rows) << c.n << " choose " << c.k;
        // The estimate is a double, so it is held to a relative error of 1e-9, while the row count
        // above must be exact.
        EXPECT_NEAR(count.estimate, static_cast<double>(c.rows), 1e-9 * c.rows) << c.n << " choose " << c.k;
    }
    // Far beyond any output the guard allows, the count may wrap but must not trap.
    EXPECT_GT(countSubsets(100000, 5000).estimate, 1e300);
}

TEST(Driver, GuardWarnsAboveHalfAGigabyteAndRefusesFromOne)
{
    const Message &large = orrimundMessage(Says::largeOutput);
    const Message &tooLarge = orrimundMessage(Says::tooLargeOutput);
    // Static, so that the lambda below can use them without a capture; a lambda that captures does
    // not convert to a plain function pointer.
    static double estimate;
    static size_t width;
    // A gigabyte is 10^9 bytes here. The warning starts above 5e8: 62500000 * 8 is exactly that
    // and silent, and the extra 0.125 adds one byte and warns. Refusal starts at 1e9 itself, and a
    // refused size gives no warning.
    const struct { double estimate; size_t width; bool warns, fails; } cases[] = {
        {62500000, 8, false, false}, {62500000.125, 8, true, false}, {500000000, 1, false, false},
        {999999999, 1, true, false}, {125000000, 8, false, true}, {1000000000, 1, false, true},
    };
    for (const auto &c : cases) {
        estimate = c.estimate;
        width = c.width;
        const auto result = standin::call([](int, mxArray **, int, const mxArray **) {
            guardOutputSize(estimate, width);
        }, 1, {});
        EXPECT_EQ(result.warnings.size(), c.warns ? 1u : 0u) << c.estimate << " x " << c.width;
        if (c.warns) {
            EXPECT_EQ(result.warnings[0], large);
        }
        EXPECT_EQ(result.error.has_value(), c.fails) << c.estimate << " x " << c.width;
        if (c.fails) {
            EXPECT_EQ(*result.error, tooLarge);
        }
    }
}

// The guard sees one column of S, C(N, K) times the element size, through
// the driver. Past it the host is asked for the whole S, which the stand-in's
// array limit refuses in the host's words: nothing that large is made.
TEST(Driver, GuardSeesOneColumnAtItsBoundaries)
{
    const Message &large = orrimundMessage(Says::largeOutput);
    const Message &tooLarge = orrimundMessage(Says::tooLargeOutput);
    // The host's own refusal has no identifier, and its byte count is that of the whole S. Seeing
    // it proves that the guard let the call through.
    const auto hostRefuses = [](uint64_t bytes) {
        return Message{"", "failed to allocate " + std::to_string(bytes) + " bytes of memory"};
    };
    // 31623 and 31624 lie on either side of the warning limit, 15811 and 15812 on either side of
    // the refusal. 28 choose 14 passes silently although S would take 4.5e9 bytes, because one
    // column has 40116600 * 8 = 320 932 800.
    const struct { const char *what; mxClassID cls; int n, k; std::vector<Message> warnings; Message error; } cases[] = {
        {"28 choose 14 doubles: 3.2e8 bytes a column, 4.5e9 in all", mxDOUBLE_CLASS, 28, 14, {},
         hostRefuses(40116600ull * 14 * 8)},
        {"31623 choose 2 int8: 499 991 253 bytes", mxINT8_CLASS, 31623, 2, {}, hostRefuses(999982506)},
        {"31624 choose 2 int8: 500 022 876 bytes", mxINT8_CLASS, 31624, 2, {large}, hostRefuses(1000045752)},
        {"15811 choose 2 doubles: 999 887 640 bytes", mxDOUBLE_CLASS, 15811, 2, {large}, hostRefuses(249971910ull * 8)},
        {"15812 choose 2 doubles: 1 000 014 128 bytes", mxDOUBLE_CLASS, 15812, 2, {}, tooLarge},
        {"50000 choose 2 doubles", mxDOUBLE_CLASS, 50000, 2, {}, tooLarge},
    };
    // One mebibyte leaves room for the inputs, of which the largest takes 400 000 bytes, and is
    // far below each S asked for.
    standin::limitArrayBytes(1 << 20);
    for (const auto &c : cases) {
        const auto result = choose(standin::makeArray(c.cls, 1, c.n), c.k);
        EXPECT_EQ(expectError(result, c.error), "") << c.what;
        EXPECT_EQ(result.warnings, c.warnings) << c.what;
    }
    standin::limitArrayBytes(0);
}

// MATLAB's 32-bit interface holds at most 2^31 - 1 elements: a 1-byte X
// whose columns pass the guard is still refused, before any warning, where
// S as a whole would not fit. Octave's 64-bit sizes ask the host for it.
TEST(Driver, SRefusedWhereTheHostCannotHoldIt)
{
    const Message &large = orrimundMessage(Says::largeOutput);
    const Message &tooLarge = orrimundMessage(Says::tooLargeOutput);
    const auto hostRefuses = [](uint64_t bytes) {
        return Message{"", "failed to allocate " + std::to_string(bytes) + " bytes of memory"};
    };
    // 1800 choose 3 is 970 380 600 rows, enough for the size warning, but three columns make 2 911
    // 141 800 elements, so MATLAB must refuse without that warning. 141 choose 5 stays below the
    // warning limit and still has too many elements.
    const struct { const char *what; standin::Host host; int n, k; std::vector<Message> warnings; Message error; } cases[] = {
        {"1800 choose 3 uint8 in MATLAB: 2.9e9 elements", standin::Host::matlab, 1800, 3, {}, tooLarge},
        {"1800 choose 3 uint8 in Octave", standin::Host::octave, 1800, 3, {large}, hostRefuses(970380600ull * 3)},
        {"1490 choose 3 uint8 in MATLAB: 1.65e9 elements", standin::Host::matlab, 1490, 3, {large},
         hostRefuses(550215280ull * 3)},
        {"141 choose 5 uint8 in MATLAB: 4.3e8 bytes a column, 2^31 + 1.4e7 elements", standin::Host::matlab, 141, 5, {},
         tooLarge},
        {"141 choose 5 uint8 in Octave", standin::Host::octave, 141, 5, {}, hostRefuses(432295143ull * 5)},
    };
    standin::limitArrayBytes(1 << 20);
    for (const auto &c : cases) {
        // Set before X is made, so that the array and the call belong to the same host.
        standin::actAs(c.host);
        const auto result = choose(standin::makeArray(mxUINT8_CLASS, 1, c.n), c.k);
        EXPECT_EQ(expectError(result, c.error), "") << c.what;
        EXPECT_EQ(result.warnings, c.warnings) << c.what;
    }
    standin::actAs(standin::Host::matlab);
    standin::limitArrayBytes(0);
}

TEST(Driver, SuccessfulCallsHoldNoScratch)
{
    std::vector<double> values(12);
    for (int i = 0; i < 12; ++i)
        values[i] = i;
    // K = 1 and K = 12 are the copying cases for twelve elements; 3 and 8 enumerate, with 220 and
    // 495 rows. Neither path may leave scratch behind.
    for (double k : {1.0, 3.0, 8.0, 12.0}) {
        const auto result = choose(standin::makeRow(values), k);
        ASSERT_FALSE(result.error);
        EXPECT_EQ(result.scratchHeld, 0u) << "K = " << k;
    }
}

}  // namespace
