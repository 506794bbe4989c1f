// [ll, g, H] = CalvettaLogLik(params, locations, colors, owned). Reads the
// field's inputs as Calvetta does, checks owned, and runs fieldLogLik.
#include "call_record.h"
#include "census/field_loglik.h"
#include "edge.h"
#include "field_inputs.h"
#include "host_scratch.h"

namespace {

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

}  // namespace

// Every input is checked, in order, before anything is read or taken.
MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, {3, 4, 3, Msg::logLikCall, Msg::logLikCall});
    checkFieldInputs(inputs[0], inputs[1], inputs[2]);
    const int64_t n = static_cast<int64_t>(mxGetM(inputs[1]));
    const uint8_t *owned = inputCount == 4 ? ownedFlags(inputs[3], n) : nullptr;
    warnRowLocations(inputs[1]);
    FieldInputs field = readFieldInputs(inputs[0], inputs[1], inputs[2]);
    CallRecord call;
    const Workers workers = workersFor(&call, n * static_cast<int64_t>(sizeof(double)));
    const LogLik result = fieldLogLik(
        {field.betaV, field.betaH, field.n, field.locations, field.colors, owned, workers}, hostScratch());
    releaseFieldInputs(&field);
    if (result.interrupted)
        endIfInterrupted(&call);
    const Curvature &c = result.curvature;
    const double hessian[4] = {c.hessian[0][0], c.hessian[1][0], c.hessian[0][1], c.hessian[1][1]};
    outputs[0] = doubles(1, 1, &result.ll);
    if (outputCount >= 2)
        outputs[1] = doubles(2, 1, c.gradient);
    if (outputCount >= 3)
        outputs[2] = doubles(2, 2, hessian);
}
