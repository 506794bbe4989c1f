/*
 * Reads the name/value pairs at the end of a call and predicts the options they set or the first
 * error they give. optionError walks the pairs in order, looks each name up in its set's list and
 * passes the value to readValue, which stores it or returns a message. Both add to one count of
 * strings copied out of the host, so the order of copies and checks decides at which pair a
 * failing allocation shows. sameOptionError then compares a real error with the predicted one.
 */
#include "field_option_rules.h"

#include "fuzz_arrays.h"
#include "table_messages.h"
#include "message_table.h"

#include <cctype>
#include <cmath>
#include <string>

namespace {

using standin::Message;

std::string lower(std::string s)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char past 127 may be.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An empty char array passes too, since it has no more than one row.
bool characterRow(const mxArray *a) { return mxIsChar(a) && mxGetM(a) <= 1 && standin::dimensions(a).size() <= 2; }

bool realScalar(const mxArray *a)
{
    return isNumericClass(mxGetClassID(a)) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == 1;
}

bool integerClass(const mxArray *a) { return isNumericClass(mxGetClassID(a)) && !mxIsDouble(a) && mxGetClassID(a) != mxSINGLE_CLASS; }

// A whole number least..most (most in an integer class: mostInteger).
bool whole(const mxArray *a, double least, double mostFloat, double mostInteger)
{
    if (!realScalar(a))
        return false;
    const double x = elementAsDouble(a, 0);
    // An integer class needs no test for fractions or NaN. Its bound is separate because 64-bit
    // values round on the way to double: a uint64 of 2^64 - 1 arrives here as 2^64, so FirstSweep
    // and Seed pass 0x1p64.
    if (integerClass(a))
        return x >= least && x <= mostInteger;
    return std::isfinite(x) && std::floor(x) == x && x >= least && x <= mostFloat;
}

bool flag(const mxArray *a)
{
    // realScalar takes numeric classes only, so a logical scalar is let in by its own test.
    const bool scalar = (mxIsLogical(a) && mxGetNumberOfElements(a) == 1) || realScalar(a);
    if (!scalar || mxIsSparse(a))
        return false;
    const double x = elementAsDouble(a, 0);
    return x == 0 || x == 1;
}

// A text's copy, the call's allocation number ++copies: true where that
// one is refused.
bool copyRefused(const FuzzCall &call, FieldOptions *o) { return ++o->copies == call.failingMalloc; }

const Message &refusedCopy()
{
    static const Message m = tableMessage(Msg::noMemory, "Cannot get memory for an option name.");
    return m;
}

// The index of the choice a char row names, or -1.
int choice(const mxArray *a, const std::vector<std::string> &choices)
{
    if (!characterRow(a) || mxGetNumberOfElements(a) > 16)
        return -1;
    const std::string given = lower(standin::textOf(a).value_or(""));
    for (size_t i = 0; i < choices.size(); ++i)
        if (given == lower(choices[i]))
            return static_cast<int>(i);
    return -1;
}

Message bad(const char *name, const char *what) { return tableMessage(Msg::optionValue, name, what); }

// One option's value: its error, or none with the options set.
std::optional<Message> readValue(const FuzzCall &call, const std::string &name, const mxArray *v, FieldOptions *o)
{
    // NaN stands in for whatever is not a real scalar; the branches below use x only after whole
    // or realScalar has accepted the value.
    const double x = realScalar(v) ? elementAsDouble(v, 0) : NAN;
    // The same row and length test as in choice: a value that fails it is turned down without a
    // copy. A copy is counted before the text is judged, so a refused allocation takes precedence
    // over a bad choice.
    const bool copied = (name == "output" || name == "display") && characterRow(v) && mxGetNumberOfElements(v) <= 16;
    if (copied && copyRefused(call, o))
        return refusedCopy();
    if (name == "width") {
        if (!whole(v, 1, 0x1p31 - 1, INT32_MAX))
            return bad("Width", "a whole number from 1 to 2^31 - 1");
        o->lattice.width = static_cast<int64_t>(x);
    } else if (name == "colorcount") {
        if (!whole(v, 2, 16, 16))
            return bad("ColorCount", "a whole number from 2 to 16");
        o->lattice.colors = static_cast<int>(x);
    } else if (name == "colorterms") {
        if (!flag(v))
            return bad("ColorTerms", "true or false");
        o->lattice.terms = elementAsDouble(v, 0) == 1;
    } else if (name == "output") {
        // The index is the place in this list: 0 for ll, 1 for P, 2 for logP, in upper or lower
        // case.
        o->output = choice(v, {"ll", "P", "logP"});
        if (o->output < 0)
            return bad("Output", "'ll', 'P' or 'logP'");
    } else if (name == "firstsweep") {
        // The floating bound, 2^64 - 2^11, is the largest double below 2^64, so the cast to uint64
        // below stays in range.
        if (!whole(v, 0, 0x1p64 - 0x1p11, 0x1p64))
            return bad("FirstSweep", "a whole number from 0 to 2^64 - 1");
        // A uint64 is read from its own storage because x has lost the low bits past 2^53: 2^53 +
        // 1 would come back as 2^53.
        o->firstSweep = integerClass(v) && mxGetClassID(v) == mxUINT64_CLASS
                            ? *static_cast<const uint64_t *>(mxGetData(v))
                            : static_cast<uint64_t>(x);
    } else if (name == "tolerance") {
        // Tolerance, MaxIterations, BurnIn, Seed and Level are checked but not kept, as
        // FieldOptions has no member for them.
        if (!(realScalar(v) && x > 0 && std::isfinite(x)))
            return bad("Tolerance", "a positive finite scalar");
    } else if (name == "maxiterations") {
        if (!whole(v, 0, 1e6, 1e6))
            return bad("MaxIterations", "a whole number from 0 to 1e6");
    } else if (name == "bootstrap") {
        if (!whole(v, 0, 1e6, 1e6))
            return bad("Bootstrap", "a whole number from 0 to 1e6");
        o->bootstrap = x;
    } else if (name == "burnin") {
        if (!whole(v, 0, 1e9, 1e9))
            return bad("BurnIn", "a whole number from 0 to 1e9");
    } else if (name == "seed") {
        if (!whole(v, 0, 0x1p53, 0x1p64))
            return bad("Seed", TESSALY_SEED_RULE);
    } else if (name == "level") {
        // Both ends are excluded, and NaN fails the comparisons.
        if (!(realScalar(v) && x > 0 && x < 1))
            return bad("Level", "a scalar between 0 and 1");
    } else if (name == "sandwich") {
        if (!flag(v))
            return bad("Sandwich", "true or false");
        o->sandwich = elementAsDouble(v, 0) == 1;
    } else if (name == "display") {
        const int c = choice(v, {"off", "iter"});
        if (c < 0)
            return bad("Display", "'off' or 'iter'");
        o->display = c == 1;
    }
    return std::nullopt;
}

const std::vector<std::string> &namesOf(OptionSet set)
{
    // These names must be in lower case: optionError lowers the given name before comparing, so a
    // capital here could not match.
    static const std::vector<std::string> logLik{"width", "colorcount", "colorterms", "output"},
        sample{"width", "colorcount", "colorterms", "firstsweep"},
        fit{"tolerance", "maxiterations", "bootstrap", "burnin", "seed", "level", "width", "colorcount", "colorterms",
            "sandwich", "display"};
    return set == OptionSet::logLik ? logLik : set == OptionSet::sample ? sample : fit;
}

Msg unknownOf(OptionSet set)
{
    return set == OptionSet::logLik ? Msg::unknownLogLikOption
           : set == OptionSet::sample ? Msg::unknownSampleOption
                                      : Msg::unknownOption;
}

}  // namespace

std::optional<Message> optionError(const FuzzCall &call, size_t first, OptionSet set, FieldOptions *options)
{
    *options = FieldOptions{};
    // A call with no inputs past first has no pairs; the test also keeps the unsigned subtraction
    // from wrapping.
    const size_t count = call.inputs.size() > first ? call.inputs.size() - first : 0;
    // An odd count is reported before any name is read, so no copy has been counted yet.
    if (count % 2 != 0)
        return tableMessage(Msg::optionPairs);
    for (size_t i = first; i + 1 < call.inputs.size(); i += 2) {
        const mxArray *name = call.inputs[i].get();
        if (!characterRow(name))
            return tableMessage(Msg::optionName);
        // The name's copy is counted before the name is looked up, so an unknown name whose copy
        // is refused gives the memory error.
        if (copyRefused(call, options))
            return refusedCopy();
        const std::string text = standin::textOf(name).value_or("");
        const std::string key = lower(text);
        bool known = false;
        for (const std::string &n : namesOf(set))
            known = known || n == key;
        // The message quotes the name as given, not lowered; a text of 70 characters shows its
        // first 64 and then three dots.
        if (!known)
            return tableMessage(unknownOf(set), (text.substr(0, 64) + (text.size() > 64 ? "..." : "")).c_str());
        // A name given twice is checked both times and its later value stays. On an error, options
        // set by earlier pairs remain in options.
        if (auto error = readValue(call, key, call.inputs[i + 1].get(), options))
            return error;
    }
    return std::nullopt;
}

bool sameOptionError(const std::optional<Message> &got, const Message &want)
{
    if (!got)
        return false;
    if (*got == want)
        return true;
    for (Msg which : {Msg::unknownLogLikOption, Msg::unknownSampleOption, Msg::unknownOption}) {
        const std::string format = messageRow(which).text;
        // The parts around the option's name. Each of the three texts must hold a %s for this
        // split to work.
        const std::string head = format.substr(0, format.find("%s")), tail = format.substr(format.find("%s") + 2);
        // The length test stops head and tail from overlapping in a short text and keeps the
        // subtraction in the last comparison from wrapping.
        const auto fits = [&](const Message &m) {
            return m.id == messageRow(which).id && m.text.size() >= head.size() + tail.size() &&
                   m.text.compare(0, head.size(), head) == 0 &&
                   m.text.compare(m.text.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (fits(*got) && fits(want))
            return true;
    }
    return false;
}
