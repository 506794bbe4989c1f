// [params, se, info] = CalvettaFit(locations, colors, params0, name, value,
// ...). Checks params0, the field's inputs (as Calvetta reads them) and the
// options, counts the field once and runs the fit over its count patterns;
// says by a warning where the fit has no finite answer or did not converge.
#include "fit/field_bootstrap.h"
#include "census/field_census.h"
#include "fit/field_fit.h"
#include "field_inputs.h"
#include "sampler/field_sampler.h"
#include "fit_options.h"
#include "fit_report.h"
#include "host_scratch.h"
#include "interrupt_poll.h"
#include "to_double.h"

#include "mex_api.h"

#include <cmath>

namespace {

const char *const badInput = "Korvel:Tessaly:BadInput";

void checkCall(int outputCount, int inputCount)
{
    if (inputCount < 2 || outputCount > 3)
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadNInput",
                          "CalvettaFit takes 2 or more inputs (locations, colors, params0, then name/value "
                          "options) and gives at most 3 outputs (params, se, info).");
}

// params0 as Calvetta reads params, its first two elements finite.
void readStart(const mxArray *params0, double start[2])
{
    const bool values = mxIsNumeric(params0) || mxIsLogical(params0);
    if (!values || mxIsSparse(params0))
        mexErrMsgIdAndTxt(badInput, "params0 must be a full numeric or logical array.");
    if (mxGetNumberOfElements(params0) < 2)
        mexErrMsgIdAndTxt(badInput, "params0 must have at least two elements.");
    convertToDouble(params0, 2, start);
    if (!std::isfinite(start[0]) || !std::isfinite(start[1]))
        mexErrMsgIdAndTxt(badInput, "The first two elements of params0 must be finite.");
}

// Ctrl-C during the count ends the call, its workers joined.
FieldCensus censusOf(FieldInputs *field)
{
    if (field->n == 0)
        return {};
    const Workers workers = hostWorkers(field->n * static_cast<int64_t>(sizeof(double)));
    FieldCensus census = takeCensus({field->n, field->locations, field->colors, nullptr}, hostScratch(), workers);
    if (census.interrupted) {
        releaseFieldInputs(field);
        endIfInterrupted(workers);
    }
    return census;
}

void warnUnfitted(const FieldFit &fit)
{
    if (fit.end == FitEnd::atInfinity) {
        mexWarnMsgIdAndTxt("Korvel:Tessaly:MaximumAtInfinity",
                           "The log pseudo-likelihood has no finite maximum: it rises for ever along "
                           "(betaV, betaH) = (%.4g, %.4g). params are +-Inf along it (NaN where it is 0).",
                           fit.direction[0], fit.direction[1]);
        return;
    }
    if (fit.end == FitEnd::iterationLimit || fit.end == FitEnd::stalled)
        mexWarnMsgIdAndTxt("Korvel:Tessaly:NotConverged",
                           "The fit did not converge (%s after %d iterations): params are the last iterate.",
                           stopReason(fit.end), fit.iterations);
    if (fit.identified[0] != fit.identified[1])
        mexWarnMsgIdAndTxt("Korvel:Tessaly:Unidentified",
                           "The field does not identify %s: no %s neighbours tell colours apart. It is NaN, with an "
                           "infinite standard error.",
                           fit.identified[0] ? "betaH" : "betaV", fit.identified[0] ? "horizontal" : "vertical");
    else if (!fit.identified[0])
        mexWarnMsgIdAndTxt("Korvel:Tessaly:Unidentified",
                           "The field does not identify the weights: no neighbours tell colours apart, or only one "
                           "combination of the weights. Both are NaN, with infinite standard errors.");
}

// The bootstrap runs only from a finite, converged estimate.
bool bootstrapWanted(const FitOptions &options, const FieldFit &fit)
{
    return options.replicates > 0 && fit.end == FitEnd::converged && fit.identified[0] && fit.identified[1];
}

BootstrapFits runBootstrap(const FitOptions &options, const FieldFit &fit, const FieldInputs &field)
{
    const Workers workers = hostWorkers(sweepWork(field.n));
    const BootstrapTask task{{fit.params[0], fit.params[1]},
                             field.n,
                             field.locations,
                             field.colors,
                             options.replicates,
                             static_cast<uint64_t>(options.burnIn),
                             options.seed,
                             options.settings};
    BootstrapFits fits = bootstrapFits(task, workers, hostScratch());
    endIfInterrupted(workers);
    return fits;
}

// "betaV", "betaH" or both, of the weights marked.
const char *weightsNamed(const bool marked[2])
{
    return marked[0] && marked[1] ? "betaV and betaH" : marked[0] ? "betaV" : "betaH";
}

// What the summary left out, took at infinity, or could not give.
void warnBootstrap(const BootstrapSummary &summary, int64_t replicates)
{
    if (summary.failed > 0)
        mexWarnMsgIdAndTxt("Korvel:Tessaly:BootstrapFailed",
                           "%lld of %lld bootstrap fits did not converge: se and info.interval come from the others.",
                           static_cast<long long>(summary.failed), static_cast<long long>(replicates));
    const bool infinite[2] = {std::isinf(summary.se[0]), std::isinf(summary.se[1])};
    if (infinite[0] || infinite[1])
        mexWarnMsgIdAndTxt("Korvel:Tessaly:BootstrapAtInfinity",
                           "%lld of %lld bootstrap fields have no finite maximum: their fits count as estimates at "
                           "infinity, so the se of %s is Inf.",
                           static_cast<long long>(summary.atInfinity), static_cast<long long>(replicates),
                           weightsNamed(infinite));
    if (summary.degenerate[0] || summary.degenerate[1])
        mexWarnMsgIdAndTxt("Korvel:Tessaly:BootstrapDegenerate",
                           "The bootstrap fits give %s fewer than two distinct values, too few for a spread: se "
                           "and info.interval are NaN there (help CalvettaFit).",
                           weightsNamed(summary.degenerate));
}

}  // namespace

// Every input is checked, in order, before anything is read or taken.
MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    checkCall(outputCount, inputCount);
    const bool startGiven = inputCount >= 3 && !mxIsChar(inputs[2]);
    double start[2] = {0, 0};
    if (startGiven)
        readStart(inputs[2], start);
    const mxArray *params = startGiven ? inputs[2] : mxCreateDoubleMatrix_700(1, 2, mxREAL);
    checkFieldInputs(params, inputs[0], inputs[1]);
    const int firstOption = startGiven ? 3 : 2;
    const FitOptions options = readFitOptions(inputs + firstOption, inputCount - firstOption);
    warnRowLocations(inputs[0]);

    FieldInputs field = readFieldInputs(params, inputs[0], inputs[1]);
    const FieldCensus census = censusOf(&field);
    const FieldFit fit = fitCensus(census, start, options.settings);
    if (fit.end == FitEnd::undefined)
        mexErrMsgIdAndTxt(badInput, "Every colour must be 1..7 (after rounding) to fit the field.");
    warnUnfitted(fit);
    const bool bootstrap = bootstrapWanted(options, fit);
    const BootstrapFits fits = bootstrap ? runBootstrap(options, fit, field) : BootstrapFits{};
    const BootstrapSummary summary = bootstrap ? summarise(fits, options.level) : BootstrapSummary{};
    releaseFieldInputs(&field);
    if (bootstrap)
        warnBootstrap(summary, options.replicates);
    outputs[0] = weightRow(fit.params);
    if (outputCount >= 2)
        outputs[1] = weightRow(bootstrap ? summary.se : fit.se);
    if (outputCount >= 3)
        outputs[2] = fitInfo(fit, static_cast<int64_t>(census.patterns.size()),
                             bootstrap ? BootstrapReport{&fits, &summary} : BootstrapReport{nullptr, nullptr});
}
