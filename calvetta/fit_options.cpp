#include "fit_options.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char *const badValue = "Korvel:Tessaly:BadOptionValue";

// A real, full, numeric scalar, or the call ends naming the option.
double scalarValue(const mxArray *value, const char *name, const char *what)
{
    if (!mxIsNumeric(value) || mxIsComplex(value) || mxIsSparse(value) || mxGetNumberOfElements(value) != 1)
        mexErrMsgIdAndTxt(badValue, "%s must be %s.", name, what);
    return mxGetScalar(value);
}

// A whole number in [0, most]; most below 2^53, so every one is exact.
double wholeValue(const mxArray *value, const char *name, double most, const char *what)
{
    const double x = scalarValue(value, name, what);
    if (!(x >= 0 && x <= most && x == std::floor(x)))
        mexErrMsgIdAndTxt(badValue, "%s must be %s.", name, what);
    return x;
}

void readTolerance(const mxArray *value, FitOptions *options)
{
    const char *what = "a positive finite scalar";
    const double x = scalarValue(value, "Tolerance", what);
    if (!(x > 0 && std::isfinite(x)))
        mexErrMsgIdAndTxt(badValue, "Tolerance must be %s.", what);
    options->settings.tolerance = x;
}

void readMaxIterations(const mxArray *value, FitOptions *options)
{
    options->settings.maxIterations =
        static_cast<int>(wholeValue(value, "MaxIterations", 1e6, "a whole number from 0 to 1e6"));
}

void readBootstrap(const mxArray *value, FitOptions *options)
{
    options->replicates = static_cast<int64_t>(wholeValue(value, "Bootstrap", 1e6, "a whole number from 0 to 1e6"));
}

void readBurnIn(const mxArray *value, FitOptions *options)
{
    options->burnIn = static_cast<int64_t>(wholeValue(value, "BurnIn", 1e9, "a whole number from 0 to 1e9"));
}

void readSeed(const mxArray *value, FitOptions *options)
{
    options->seed = static_cast<uint64_t>(wholeValue(value, "Seed", 0x1p53 - 1, "a whole number from 0 to 2^53 - 1"));
}

void readLevel(const mxArray *value, FitOptions *options)
{
    const char *what = "a scalar between 0 and 1";
    const double x = scalarValue(value, "Level", what);
    if (!(x > 0 && x < 1))
        mexErrMsgIdAndTxt(badValue, "Level must be %s.", what);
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
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadOption", "Each option name must be a character row.");
    char *text = mxArrayToString(name);
    if (!text)
        mexErrMsgIdAndTxt("Korvel:Tessaly:NoMemory", "Cannot get memory for an option name.");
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
    mexErrMsgIdAndTxt("Korvel:Tessaly:UnknownOption",
                      "Unknown option '%s': the options are Tolerance, MaxIterations, Bootstrap, BurnIn, Seed "
                      "and Level.",
                      name);
    return optionTable[0];  // not reached: Octave's header does not mark the error call noreturn
}

}  // namespace

FitOptions readFitOptions(const mxArray *const *pairs, int count)
{
    FitOptions options{{1e-12, 100}, 0, 20, 0, 0.95};
    if (count % 2 != 0)
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadOption", "Options must come in name/value pairs.");
    for (int i = 0; i < count; i += 2) {
        const OptionName name = optionName(pairs[i]);
        findOption(name.text).read(pairs[i + 1], &options);
    }
    return options;
}
