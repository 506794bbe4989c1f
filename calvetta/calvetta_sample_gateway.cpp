// colors = CalvettaSample(params, locations, colors0, sweeps, seed). Checks
// and reads the field's inputs as every function of the field model does
// (field_inputs.h), then its own, and runs sampleField on the host's threads.
#include "field_inputs.h"
#include "sampler/field_sampler.h"
#include "host_scratch.h"
#include "interrupt_poll.h"
#include "sample_arguments.h"
#include "sample_output.h"

#include "mex_api.h"

namespace {

void checkCall(int outputCount, int inputCount)
{
    if (inputCount != 5 || outputCount > 1)
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadNInput",
                          "CalvettaSample takes 5 inputs (params, locations, colors0, sweeps, seed) "
                          "and gives 1 output (colors).");
}

void drawInto(mxArray *colors, const mxArray *inputs[], uint64_t sweeps, uint64_t seed)
{
    FieldInputs in = readFieldInputs(inputs[0], inputs[1], inputs[2]);
    auto *drawn = static_cast<uint8_t *>(
        takeScratch(static_cast<size_t>(in.n), "Cannot get memory for the drawn colors."));
    const Workers workers = hostWorkers(sweepWork(in.n));
    sampleField({in.betaV, in.betaH, in.n, in.locations, in.colors, sweeps, seed, drawn}, workers, hostScratch());
    endIfInterrupted(workers);
    putColors(colors, in.n, drawn);
    releaseScratch(drawn);
    releaseFieldInputs(&in);
}

}  // namespace

// Every input is checked, in order, before anything is read or made.
MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    checkCall(outputCount, inputCount);
    checkFieldInputs(inputs[0], inputs[1], inputs[2]);
    const int64_t n = static_cast<int64_t>(mxGetM(inputs[1]));
    if (n > 0)
        requireFiniteWeights(inputs[0]);
    const uint64_t sweeps = readSweeps(inputs[3]);
    const uint64_t seed = readSeed(inputs[4]);
    warnRowLocations(inputs[1]);
    // With no items nothing is read, and colors0 may be anything.
    if (n == 0) {
        outputs[0] = mxDuplicateArray(inputs[2]);
        return;
    }
    mxArray *colors = copyColors(inputs[2]);
    if (sweeps > 0)
        drawInto(colors, inputs, sweeps, seed);
    outputs[0] = colors;
}
