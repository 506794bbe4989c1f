#include "fit_options.h"

#include "edge.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A real scalar, or the call ends naming the option and what it must be.
double scalarValue(const mxArray *value, const char *name, const char *what)
{
    if (!realScalar(value))
        fail(Msg::optionValue, name, what);
    return mxGetScalar(value);
}

// A whole number within range, or the call ends as scalarValue does.
uint64_t wholeValue(const mxArray *value, const char *name, const WholeRange &range, const char *what)
{
    scalarValue(value, name, what);
    uint64_t whole = 0;
    if (readWhole(value, range, &whole) != Whole::within)
        fail(Msg::optionValue, name, what);
    return whole;
}

// Counts to most, exact in any class.
constexpr WholeRange upTo(double most) { return {0, most, static_cast<uint64_t>(most)}; }

void readTolerance(const mxArray *value, FitOptions *options)
{
    const char *what = "a positive finite scalar";
    const double x = scalarValue(value, "Tolerance", what);
    if (!(x > 0 && std::isfinite(x)))
        fail(Msg::optionValue, "Tolerance", what);
    options->settings.tolerance = x;
}

void readMaxIterations(const mxArray *value, FitOptions *options)
{
    options->settings.maxIterations =
        static_cast<int>(wholeValue(value, "MaxIterations", upTo(1e6), "a whole number from 0 to 1e6"));
}

void readBootstrap(const mxArray *value, FitOptions *options)
{
    options->replicates = static_cast<int64_t>(wholeValue(value, "Bootstrap", upTo(1e6), "a whole number from 0 to 1e6"));
}

void readBurnIn(const mxArray *value, FitOptions *options)
{
    options->burnIn = static_cast<int64_t>(wholeValue(value, "BurnIn", upTo(1e9), "a whole number from 0 to 1e9"));
}

void readSeed(const mxArray *value, FitOptions *options)
{
    options->seed = wholeValue(value, "Seed", seedRange, TESSALY_SEED_RULE);
}

void readLevel(const mxArray *value, FitOptions *options)
{
    const char *what = "a scalar between 0 and 1";
    const double x = scalarValue(value, "Level", what);
    if (!(x > 0 && x < 1))
        fail(Msg::optionValue, "Level", what);
    options->level = x;
}

struct Option {
    const char *name;
    void (*read)(const mxArray *value, FitOptions *options);
};

const Option optionTable[] = {{"Tolerance", readTolerance}, {"MaxIterations", readMaxIterations},
                              {"Bootstrap", readBootstrap}, {"BurnIn", readBurnIn},
                              {"Seed", readSeed},           {"Level", readLevel}};

bool sameName(const char *given, const char *name)
{
    for (; *given && *name; ++given, ++name)
        if (std::tolower(static_cast<unsigned char>(*given)) != std::tolower(static_cast<unsigned char>(*name)))
            return false;
    return *given == *name;
}

// The name as the host holds it, a row of characters (or '', which no
// option has), copied out (its first 64 characters, marked where cut) and
// given back at once: Octave never reclaims mxArrayToString's block, not
// even when the call then ends in an error.
struct OptionName {
    char text[72];
};

OptionName optionName(const mxArray *name)
{
    if (!mxIsChar(name) || mxGetM(name) > 1 || mxGetNumberOfDimensions(name) > 2)
        fail(Msg::optionName);
    char *text = mxArrayToString(name);
    if (!text)
        fail(Msg::noMemory, "Cannot get memory for an option name.");
    OptionName copy;
    const size_t length = std::strlen(text);
    std::snprintf(copy.text, sizeof copy.text, "%.64s%s", text, length > 64 ? "..." : "");
    mxFree(text);
    return copy;
}

// The option of that name; the call ends where none has it.
const Option &findOption(const char *name)
{
    for (const Option &option : optionTable)
        if (sameName(name, option.name))
            return option;
    fail(Msg::unknownOption, name);
}

}  // namespace

FitOptions readFitOptions(const mxArray *const *pairs, int count)
{
    FitOptions options{{1e-12, 100}, 0, 20, 0, 0.95};
    if (count % 2 != 0)
        fail(Msg::optionPairs);
    for (int i = 0; i < count; i += 2) {
        const OptionName name = optionName(pairs[i]);
        findOption(name.text).read(pairs[i + 1], &options);
    }
    return options;
}
