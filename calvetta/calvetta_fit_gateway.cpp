// [params, se, info] = CalvettaFit(locations, colors, params0, name, value,
// ...). Checks params0, the field's inputs (as Calvetta reads them) and the
// options, then fits the field under the chosen model (model_fit.h); says by
// a warning where the fit has no finite answer, did not converge, or an
// error it was asked for could not be had.
#include "call_record.h"
#include "edge.h"
#include "field_inputs.h"
#include "fit/model_fit.h"
#include "fit_display.h"
#include "fit_options.h"
#include "fit_report.h"
#include "host_scratch.h"
#include "model_options.h"
#include "sampler/field_sampler.h"
#include "to_double.h"

#include <cmath>
#include <string>

namespace {

// params0 as Calvetta reads params, its first two elements finite.
void checkStart(const mxArray *params0)
{
    requireFullValues(params0, CharInput::refused, Msg::startClass, Msg::startClass);
    if (mxGetNumberOfElements(params0) < 2)
        fail(Msg::startCount);
    double weights[2];
    convertToDouble(params0, 2, weights);
    if (!std::isfinite(weights[0]) || !std::isfinite(weights[1]))
        fail(Msg::startFinite);
}

// The model's k starting values: params0's, as long as the model needs and
// every alpha finite; zeros where none is given.
void readStart(const mxArray *params0, const LatticeModel &model, double *start)
{
    for (int i = 0; i < maximumParameters; ++i)
        start[i] = 0;
    if (!params0)
        return;
    requireModelParams(params0, model, Msg::startTerms);
    const LatticeParams theta = readModelParams(params0, model);
    if (!alphasFinite(model, theta, false))
        fail(Msg::startAlphas);
    for (int i = 0; i < parameterCount(model); ++i)
        start[i] = theta.theta[i];
}

// "betaV, betaH and alpha_3" of the parameters marked.
std::string namesOf(int k, const bool *marked)
{
    std::string names;
    int count = 0, written = 0;
    for (int i = 0; i < k; ++i)
        count += marked[i];
    for (int i = 0; i < k; ++i) {
        if (!marked[i])
            continue;
        char name[16];
        parameterName(i, name, sizeof name);
        names += (written == 0 ? "" : written == count - 1 ? " and " : ", ") + std::string(name);
        ++written;
    }
    return names;
}

void warnUnidentified(const LatticeFit &fit)
{
    const int k = fit.parameters;
    if (k == 2) {
        if (fit.identified[0] != fit.identified[1])
            warn(Msg::unidentifiedOne, fit.identified[0] ? "betaH" : "betaV",
                 fit.identified[0] ? "horizontal" : "vertical");
        else if (!fit.identified[0])
            warn(Msg::unidentifiedBoth);
        return;
    }
    bool unidentified[maximumParameters];
    bool any = false;
    for (int i = 0; i < k; ++i) {
        unidentified[i] = !fit.identified[i] && !(i >= 2 && fit.absent[i - 1]);
        any = any || unidentified[i];
    }
    if (any)
        warn(Msg::unidentifiedSome, namesOf(k, unidentified).c_str());
}

void warnUnfitted(const LatticeFit &fit)
{
    if (fit.end == FitEnd::atInfinity) {
        if (fit.parameters == 2)
            warn(Msg::maximumAtInfinity, fit.direction[0], fit.direction[1]);
        else
            warn(Msg::maximumAtInfinityAlong);
        return;
    }
    if (fit.end == FitEnd::iterationLimit || fit.end == FitEnd::stalled)
        warn(Msg::fitNotConverged, stopReason(fit.end), fit.iterations, fit.iterations == 1 ? "" : "s");
    warnUnidentified(fit);
}

// What the summary left out, took at infinity, or could not give.
void warnBootstrap(const ModelBootstrap &b, int64_t replicates, int k)
{
    const LatticeBootstrapSummary &summary = b.summary;
    if (summary.failed > 0)
        warn(Msg::bootstrapFailed, static_cast<long long>(summary.failed), static_cast<long long>(replicates));
    bool infinite[maximumParameters], anyInfinite = false, anyDegenerate = false;
    for (int i = 0; i < k; ++i) {
        infinite[i] = std::isinf(summary.se[i]);
        anyInfinite = anyInfinite || infinite[i];
        anyDegenerate = anyDegenerate || summary.degenerate[i];
    }
    if (anyInfinite)
        warn(Msg::bootstrapAtInfinity, static_cast<long long>(summary.atInfinity), static_cast<long long>(replicates),
             namesOf(k, infinite).c_str());
    if (anyDegenerate)
        warn(Msg::bootstrapDegenerate, namesOf(k, summary.degenerate).c_str());
}

// The fit's errors: the fit has a colour for every item, and with colour
// terms some item has colour 1.
void requireFittable(const ModelFit &result, const LatticeModel &model, int64_t n)
{
    if (result.fit.end == FitEnd::undefined) {
        if (isCalvettaModel(model))
            fail(Msg::fitColors);
        fail(Msg::fitLatticeColors, model.colors);
    }
    if (result.fit.referenceAbsent && n > 0)
        fail(Msg::fitReference);
}

ModelFit fitOf(const FitOptions &options, const double *start, FieldInputs *field, FitDisplay *display)
{
    CallRecord call;
    ModelFitTask task{options.model, field->n, field->locations, field->colors, {}, options.settings,
                      options.sandwich, options.replicates, static_cast<uint64_t>(options.burnIn), options.seed,
                      options.level};
    for (int i = 0; i < maximumParameters; ++i)
        task.start[i] = start[i];
    task.progress = display->newtonSteps();
    task.bootstrapProgress = display->bootstrapReplicates();
    task.census = workersFor(&call, field->n * static_cast<int64_t>(sizeof(double)));
    task.sweeps = workersFor(&call, sweepWork(field->n));
    ModelFit result = fitModel(task, hostScratch());
    if (result.interrupted) {
        releaseFieldInputs(field);
        endIfInterrupted(&call);
    }
    return result;
}

}  // namespace

// Every input is checked, in order, before anything is read or taken:
// params0, the field's inputs, the options, then params0's length and alphas.
MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, {2, -1, 3, Msg::fitCall, Msg::fitCall});
    const bool startGiven = inputCount >= 3 && !mxIsChar(inputs[2]);
    if (startGiven)
        checkStart(inputs[2]);
    const mxArray *params = startGiven ? inputs[2] : mxCreateDoubleMatrix_700(1, 2, mxREAL);
    checkFieldInputs(params, inputs[0], inputs[1]);
    const int firstOption = startGiven ? 3 : 2;
    const FitOptions options = readFitOptions(inputs + firstOption, inputCount - firstOption);
    double start[maximumParameters];
    readStart(startGiven ? inputs[2] : nullptr, options.model, start);
    warnRowLocations(inputs[0]);

    FieldInputs field = readFieldInputs(params, inputs[0], inputs[1]);
    FitDisplay display(options.display);
    display.begin(field.n, parameterCount(options.model));
    const ModelFit result = fitOf(options, start, &field, &display);
    releaseFieldInputs(&field);
    requireFittable(result, options.model, field.n);
    warnUnfitted(result.fit);
    if (result.sandwich.ran && !result.sandwich.meat.enough)
        warn(Msg::fewBlocks, static_cast<long long>(result.sandwich.meat.required),
             static_cast<long long>(result.sandwich.meat.blocks));
    const int k = result.fit.parameters;
    if (result.bootstrap.ran)
        warnBootstrap(result.bootstrap, options.replicates, k);
    const FitErrors errors = fitErrors(result);
    outputs[0] = parameterRow(k, result.fit.params);
    if (outputCount >= 2)
        outputs[1] = parameterRow(k, errors.se);
    if (outputCount >= 3)
        outputs[2] = fitInfo(result, errors, options);
}
