// [ll, g, H] = CalvettaLogLik(params, locations, colors, owned, name, value,
// ...). Reads the field's inputs as Calvetta does, checks owned and the
// options, and runs fieldLogLik at Calvetta's grid and model, latticeLogLik
// at any other.
#include "call_record.h"
#include "census/field_loglik.h"
#include "census/lattice_loglik.h"
#include "edge.h"
#include "field_inputs.h"
#include "host_scratch.h"
#include "model_options.h"

namespace {

// What the first output is.
enum class LogLikOutput { ll, probabilities, logarithms };

struct LogLikOptions {
    LatticeModel model;
    LogLikOutput output = LogLikOutput::ll;
};

void readOutput(const mxArray *value, LogLikOptions *options)
{
    const char *const choices[] = {"ll", "P", "logP"};
    options->output =
        static_cast<LogLikOutput>(optionChoice(value, "Output", choices, 3, "'ll', 'P' or 'logP'"));
}

const OptionRule<LogLikOptions> logLikRules[] = {{"Width", widthOption<LogLikOptions>},
                                                 {"ColorCount", colorCountOption<LogLikOptions>},
                                                 {"ColorTerms", colorTermsOption<LogLikOptions>},
                                                 {"Output", readOutput}};

// One flag an item, read as bytes: a logical element is one byte on both hosts.
const uint8_t *ownedFlags(const mxArray *owned, int64_t n)
{
    if (!mxIsLogical(owned) || mxIsSparse(owned))
        fail(Msg::ownedClass);
    if (static_cast<int64_t>(mxGetNumberOfElements(owned)) != n)
        fail(Msg::ownedCount);
    return static_cast<const uint8_t *>(mxGetData(owned));
}

mxArray *doubles(int64_t rows, int64_t cols, const double *values)
{
    mxArray *a = mxCreateDoubleMatrix_700(static_cast<mwSize>(rows), static_cast<mwSize>(cols), mxREAL);
    double *out = mxGetPr(a);
    for (int64_t i = 0; i < rows * cols; ++i)
        out[i] = values[i];
    return a;
}

// The call's sums, in the lattice's form at either model.
LatticeLogLik logLikOf(const LogLikOptions &options, const mxArray *const inputs[], const uint8_t *owned,
                       const ItemValues &items, CallRecord *call)
{
    FieldInputs field = readFieldInputs(inputs[0], inputs[1], inputs[2]);
    const Workers workers = workersFor(call, field.n * static_cast<int64_t>(sizeof(double)));
    LatticeLogLik result{};
    if (isCalvettaModel(options.model)) {
        const LogLik r = fieldLogLik(
            {field.betaV, field.betaH, field.n, field.locations, field.colors, owned, workers, items}, hostScratch());
        const Curvature &c = r.curvature;
        result = {r.ll, {2, {c.gradient[0], c.gradient[1]}, {c.hessian[0][0], c.hessian[1][0], c.hessian[0][1],
                                                             c.hessian[1][1]}},
                  r.interrupted};
    } else {
        const LatticeParams theta = field.n > 0 ? readModelParams(inputs[0], options.model) : LatticeParams{};
        result = latticeLogLik({options.model, theta, field.n, field.locations, field.colors, owned, workers, items},
                               hostScratch());
    }
    releaseFieldInputs(&field);
    if (result.interrupted)
        endIfInterrupted(call);
    return result;
}

}  // namespace

// Every input is checked, in order, before anything is read or taken: the
// call's shape, the field's inputs, owned, the options, then params' length.
MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, {3, -1, 3, Msg::logLikCall, Msg::logLikCall});
    const bool ownedGiven = inputCount >= 4 && !mxIsChar(inputs[3]);
    const int firstOption = ownedGiven ? 4 : 3;
    // Past owned, only options: a fifth input that names none is one too many.
    if (inputCount > firstOption && ownedGiven && !mxIsChar(inputs[firstOption]))
        fail(Msg::logLikCall);
    checkFieldInputs(inputs[0], inputs[1], inputs[2]);
    const int64_t n = static_cast<int64_t>(mxGetM(inputs[1]));
    const uint8_t *owned = ownedGiven ? ownedFlags(inputs[3], n) : nullptr;
    LogLikOptions options;
    readOptionPairs(inputs + firstOption, inputCount - firstOption, logLikRules, Msg::unknownLogLikOption, &options);
    if (n > 0)
        requireModelParams(inputs[0], options.model, Msg::paramsTerms);
    warnRowLocations(inputs[1]);
    mxArray *items = options.output == LogLikOutput::ll ? nullptr : mxCreateDoubleMatrix_700(static_cast<mwSize>(n), 1, mxREAL);
    const ItemValues values{options.output == LogLikOutput::probabilities ? mxGetPr(items) : nullptr,
                            options.output == LogLikOutput::logarithms ? mxGetPr(items) : nullptr};
    CallRecord call;
    const LatticeLogLik result = logLikOf(options, inputs, owned, values, &call);
    const int k = result.curvature.parameters;
    outputs[0] = items ? items : doubles(1, 1, &result.ll);
    if (outputCount >= 2)
        outputs[1] = doubles(k, 1, result.curvature.gradient);
    if (outputCount >= 3)
        outputs[2] = doubles(k, k, result.curvature.hessian);
}
