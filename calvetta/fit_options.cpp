/*
 * Turns name/value inputs into a FitOptions. readFitOptions starts from the struct's defaults and
 * passes the pairs to readOptionPairs with a table that ties each name to a reader, which checks
 * one value and stores it in its field. A new option therefore needs a field, a reader and a row
 * in the table.
 */
#include "fit_options.h"

#include "model_options.h"

#include <cmath>

namespace {

// Counts to most, exact in any class.
constexpr WholeRange upTo(double most) { return {0, most, static_cast<uint64_t>(most)}; }

void readTolerance(const mxArray *value, FitOptions *options)
{
    const char *what = "a positive finite scalar";
    const double x = optionScalar(value, "Tolerance", what);
    // The test is a negated conjunction so that NaN fails as well, since NaN > 0 is false. Inf
    // passes the first half and is stopped by isfinite.
    if (!(x > 0 && std::isfinite(x)))
        fail(Msg::optionValue, "Tolerance", what);
    options->settings.tolerance = x;
}

void readMaxIterations(const mxArray *value, FitOptions *options)
{
    // The upper bound of 1e6 is what keeps the cast to int exact.
    options->settings.maxIterations =
        static_cast<int>(optionWhole(value, "MaxIterations", upTo(1e6), "a whole number from 0 to 1e6"));
}

void readBootstrap(const mxArray *value, FitOptions *options)
{
    options->replicates = static_cast<int64_t>(optionWhole(value, "Bootstrap", upTo(1e6), "a whole number from 0 to 1e6"));
}

void readBurnIn(const mxArray *value, FitOptions *options)
{
    options->burnIn = static_cast<int64_t>(optionWhole(value, "BurnIn", upTo(1e9), "a whole number from 0 to 1e9"));
}

void readSeed(const mxArray *value, FitOptions *options)
{
    options->seed = optionWhole(value, "Seed", seedRange, TESSALY_SEED_RULE);
}

void readLevel(const mxArray *value, FitOptions *options)
{
    const char *what = "a scalar between 0 and 1";
    const double x = optionScalar(value, "Level", what);
    // Both ends are excluded, so 0 and 1 fail, and so does NaN because its comparisons are false.
    if (!(x > 0 && x < 1))
        fail(Msg::optionValue, "Level", what);
    options->level = x;
}

void readSandwich(const mxArray *value, FitOptions *options) { options->sandwich = optionFlag(value, "Sandwich"); }

void readDisplay(const mxArray *value, FitOptions *options)
{
    const char *const choices[] = {"off", "iter"};
    // The position in choices becomes the flag: 'off' is 0 and 'iter' is 1, so reordering the list
    // would reverse the meaning.
    options->display = optionChoice(value, "Display", choices, 2, "'off' or 'iter'") == 1;
}

const OptionRule<FitOptions> fitRules[] = {{"Tolerance", readTolerance},
                                           {"MaxIterations", readMaxIterations},
                                           {"Bootstrap", readBootstrap},
                                           {"BurnIn", readBurnIn},
                                           {"Seed", readSeed},
                                           {"Level", readLevel},
                                           {"Width", widthOption<FitOptions>},
                                           {"ColorCount", colorCountOption<FitOptions>},
                                           {"ColorTerms", colorTermsOption<FitOptions>},
                                           {"Sandwich", readSandwich},
                                           {"Display", readDisplay}};

}  // namespace

FitOptions readFitOptions(const mxArray *const *pairs, int count)
{
    FitOptions options;
    readOptionPairs(pairs, count, fitRules, Msg::unknownOption, &options);
    return options;
}
