// colors = CalvettaSample(params, locations, colors0, sweeps, seed, name,
// value, ...). Checks and reads the field's inputs as every function of the
// field model does (field_inputs.h), then its own and the options, and runs
// sampleField at Calvetta's grid and model, sampleLattice at any other, on
// the host's threads.
#include "call_record.h"
#include "edge.h"
#include "field_inputs.h"
#include "host_scratch.h"
#include "model_options.h"
#include "sample_arguments.h"
#include "sample_output.h"
#include "sampler/field_sampler.h"
#include "sampler/lattice_sampler.h"

namespace {

struct SampleOptions {
    LatticeModel model;
    uint64_t firstSweep = 0;
};

// Any counter a uint64 holds (a double below 2^64); the sweeps' numbers go
// on modulo 2^64.
void readFirstSweep(const mxArray *value, SampleOptions *options)
{
    options->firstSweep =
        optionWhole(value, "FirstSweep", {0, 0x1p64 - 0x1p11, UINT64_MAX}, "a whole number from 0 to 2^64 - 1");
}

const OptionRule<SampleOptions> sampleRules[] = {{"Width", widthOption<SampleOptions>},
                                                 {"ColorCount", colorCountOption<SampleOptions>},
                                                 {"ColorTerms", colorTermsOption<SampleOptions>},
                                                 {"FirstSweep", readFirstSweep}};

void drawInto(mxArray *colors, const mxArray *inputs[], const SampleOptions &options, uint64_t sweeps, uint64_t seed)
{
    FieldInputs in = readFieldInputs(inputs[0], inputs[1], inputs[2]);
    auto *drawn = static_cast<uint8_t *>(
        takeScratch(static_cast<size_t>(in.n), "Cannot get memory for the drawn colors."));
    CallRecord call;
    const Workers workers = workersFor(&call, sweepWork(in.n));
    if (isCalvettaModel(options.model))
        sampleField({in.betaV, in.betaH, in.n, in.locations, in.colors, sweeps, seed, drawn, options.firstSweep},
                    workers, hostScratch());
    else
        sampleLattice({options.model, readModelParams(inputs[0], options.model), in.n, in.locations, in.colors, sweeps,
                       seed, options.firstSweep, drawn},
                      workers, hostScratch());
    endIfInterrupted(&call);
    putColors(colors, in.n, drawn);
    releaseScratch(drawn);
    releaseFieldInputs(&in);
}

// With items, params as long as the model needs, and the alphas finite or -Inf.
void requireModelParams(const mxArray *params, const LatticeModel &model)
{
    requireModelParams(params, model, Msg::paramsTerms);
    if (!alphasFinite(model, readModelParams(params, model), true))
        fail(Msg::alphasSample);
}

}  // namespace

// Every input is checked, in order, before anything is read or made: the
// call's shape, the field's inputs, the weights, sweeps, seed, the options,
// then params' length and alphas.
MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, {5, -1, 1, Msg::sampleCall, Msg::sampleCall});
    // Past seed, only options: a sixth input that names none is one too many.
    if (inputCount > 5 && !mxIsChar(inputs[5]))
        fail(Msg::sampleCall);
    checkFieldInputs(inputs[0], inputs[1], inputs[2]);
    const int64_t n = static_cast<int64_t>(mxGetM(inputs[1]));
    if (n > 0)
        requireFiniteWeights(inputs[0]);
    const uint64_t sweeps = readSweeps(inputs[3]);
    const uint64_t seed = readSeed(inputs[4]);
    SampleOptions options;
    readOptionPairs(inputs + 5, inputCount - 5, sampleRules, Msg::unknownSampleOption, &options);
    if (n > 0)
        requireModelParams(inputs[0], options.model);
    warnRowLocations(inputs[1]);
    // With no items nothing is read, and colors0 may be anything.
    if (n == 0) {
        outputs[0] = mxDuplicateArray(inputs[2]);
        return;
    }
    mxArray *colors = copyColors(inputs[2]);
    if (sweeps > 0)
        drawInto(colors, inputs, options, sweeps, seed);
    outputs[0] = colors;
}
