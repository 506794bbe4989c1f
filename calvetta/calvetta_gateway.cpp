// [L, P] = Calvetta(params, locations, colors). Checks and reads the inputs
// as every function of the field model does (field_inputs.h), creates L and
// P and runs colorLikelihood.
#include "call_record.h"
#include "edge.h"
#include "field_inputs.h"
#include "host_scratch.h"
#include "scoring/color_likelihood.h"

namespace {

// With no items nothing is read: params and colors may be anything.
double likelihoodOf(const mxArray *inputs[], double *probabilities)
{
    FieldInputs in = readFieldInputs(inputs[0], inputs[1], inputs[2]);
    if (in.n == 0)
        return colorLikelihood({0.0, 0.0, 0, nullptr, nullptr, probabilities}, hostScratch());
    CallRecord call;
    const Workers workers = workersFor(&call, in.n * static_cast<int64_t>(sizeof(double)));
    const double likelihood =
        colorLikelihood({in.betaV, in.betaH, in.n, in.locations, in.colors, probabilities, workers}, hostScratch());
    endIfInterrupted(&call);
    releaseFieldInputs(&in);
    return likelihood;
}

}  // namespace

// The inputs are checked before P is made: its size comes from locations.
MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, {3, 3, 2, Msg::calvettaCall, Msg::calvettaCall});
    const int64_t n = static_cast<int64_t>(mxGetM(inputs[1]));
    checkFieldInputs(inputs[0], inputs[1], inputs[2]);
    if (n > 0)
        warnRowLocations(inputs[1]);
    mxArray *likelihood = mxCreateDoubleMatrix_700(1, 1, mxREAL);
    // Uninitialised: every P(s) is written before a successful return, on
    // the threads that score the items, and fresh pages are touched there.
    mxArray *probabilities = mxCreateUninitNumericMatrix(static_cast<size_t>(n), 1, mxDOUBLE_CLASS, mxREAL);
    *mxGetPr(likelihood) = likelihoodOf(inputs, mxGetPr(probabilities));
    outputs[0] = likelihood;
    if (outputCount == 2)
        outputs[1] = probabilities;
}
