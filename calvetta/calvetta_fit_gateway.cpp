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
#include "call_record.h"
#include "edge.h"
#include "host_scratch.h"
#include "to_double.h"

#include <cmath>

namespace {

// params0 as Calvetta reads params, its first two elements finite.
void readStart(const mxArray *params0, double start[2])
{
    requireFullValues(params0, CharInput::refused, Msg::startClass, Msg::startClass);
    if (mxGetNumberOfElements(params0) < 2)
        fail(Msg::startCount);
    convertToDouble(params0, 2, start);
    if (!std::isfinite(start[0]) || !std::isfinite(start[1]))
        fail(Msg::startFinite);
}

// Ctrl-C during the count ends the call, its workers joined.
FieldCensus censusOf(FieldInputs *field, CallRecord *call)
{
    if (field->n == 0)
        return {};
    const Workers workers = workersFor(call, field->n * static_cast<int64_t>(sizeof(double)));
    FieldCensus census = takeCensus({field->n, field->locations, field->colors, nullptr}, hostScratch(), workers);
    if (census.interrupted) {
        releaseFieldInputs(field);
        endIfInterrupted(call);
    }
    return census;
}

void warnUnfitted(const FieldFit &fit)
{
    if (fit.end == FitEnd::atInfinity) {
        warn(Msg::maximumAtInfinity, fit.direction[0], fit.direction[1]);
        return;
    }
    if (fit.end == FitEnd::iterationLimit || fit.end == FitEnd::stalled)
        warn(Msg::fitNotConverged, stopReason(fit.end), fit.iterations, fit.iterations == 1 ? "" : "s");
    if (fit.identified[0] != fit.identified[1])
        warn(Msg::unidentifiedOne, fit.identified[0] ? "betaH" : "betaV", fit.identified[0] ? "horizontal" : "vertical");
    else if (!fit.identified[0])
        warn(Msg::unidentifiedBoth);
}

// The bootstrap runs only from a finite, converged estimate.
bool bootstrapWanted(const FitOptions &options, const FieldFit &fit)
{
    return options.replicates > 0 && fit.end == FitEnd::converged && fit.identified[0] && fit.identified[1];
}

BootstrapFits runBootstrap(const FitOptions &options, const FieldFit &fit, const FieldInputs &field, CallRecord *call)
{
    const Workers workers = workersFor(call, sweepWork(field.n));
    const BootstrapTask task{{fit.params[0], fit.params[1]},
                             field.n,
                             field.locations,
                             field.colors,
                             options.replicates,
                             static_cast<uint64_t>(options.burnIn),
                             options.seed,
                             options.settings};
    BootstrapFits fits = bootstrapFits(task, workers, hostScratch());
    endIfInterrupted(call);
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
        warn(Msg::bootstrapFailed, static_cast<long long>(summary.failed), static_cast<long long>(replicates));
    const bool infinite[2] = {std::isinf(summary.se[0]), std::isinf(summary.se[1])};
    if (infinite[0] || infinite[1])
        warn(Msg::bootstrapAtInfinity, static_cast<long long>(summary.atInfinity), static_cast<long long>(replicates),
             weightsNamed(infinite));
    if (summary.degenerate[0] || summary.degenerate[1])
        warn(Msg::bootstrapDegenerate, weightsNamed(summary.degenerate));
}

}  // namespace

// Every input is checked, in order, before anything is read or taken.
MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, {2, -1, 3, Msg::fitCall, Msg::fitCall});
    const bool startGiven = inputCount >= 3 && !mxIsChar(inputs[2]);
    double start[2] = {0, 0};
    if (startGiven)
        readStart(inputs[2], start);
    const mxArray *params = startGiven ? inputs[2] : mxCreateDoubleMatrix_700(1, 2, mxREAL);
    checkFieldInputs(params, inputs[0], inputs[1]);
    const int firstOption = startGiven ? 3 : 2;
    const FitOptions options = readFitOptions(inputs + firstOption, inputCount - firstOption);
    warnRowLocations(inputs[0]);

    CallRecord call;
    FieldInputs field = readFieldInputs(params, inputs[0], inputs[1]);
    const FieldCensus census = censusOf(&field, &call);
    const FieldFit fit = fitCensus(census, start, options.settings);
    if (fit.end == FitEnd::undefined)
        fail(Msg::fitColors);
    warnUnfitted(fit);
    const bool bootstrap = bootstrapWanted(options, fit);
    const BootstrapFits fits = bootstrap ? runBootstrap(options, fit, field, &call) : BootstrapFits{};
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
