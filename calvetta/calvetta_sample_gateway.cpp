// colors = CalvettaSample(params, locations, colors0, sweeps, seed). Checks
// and reads the field's inputs as every function of the field model does
// (field_inputs.h), then its own, and runs sampleField on the host's threads.
#include "call_record.h"
#include "edge.h"
#include "field_inputs.h"
#include "host_scratch.h"
#include "sample_arguments.h"
#include "sample_output.h"
#include "sampler/field_sampler.h"

namespace {

void drawInto(mxArray *colors, const mxArray *inputs[], uint64_t sweeps, uint64_t seed)
{
    FieldInputs in = readFieldInputs(inputs[0], inputs[1], inputs[2]);
    auto *drawn = static_cast<uint8_t *>(
        takeScratch(static_cast<size_t>(in.n), "Cannot get memory for the drawn colors."));
    CallRecord call;
    sampleField({in.betaV, in.betaH, in.n, in.locations, in.colors, sweeps, seed, drawn}, workersFor(&call, sweepWork(in.n)),
                hostScratch());
    endIfInterrupted(&call);
    putColors(colors, in.n, drawn);
    releaseScratch(drawn);
    releaseFieldInputs(&in);
}

}  // namespace

// Every input is checked, in order, before anything is read or made.
MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, {5, 5, 1, Msg::sampleCall, Msg::sampleCall});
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
