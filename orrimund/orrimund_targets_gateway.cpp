// pik = OrrimundTargets(x, n): x and n read as the design functions read p
// and K, then the sizes' own checks, then the targets.
#include "design/size_targets.h"
#include "design_arguments.h"
#include "edge.h"
#include "host_scratch.h"

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, {2, 2, 1, Msg::inputsRequired, Msg::oneOutputAllowed});
    const DesignInput in = readVectorAndSize(inputs, designX);
    switch (checkSizes(in.values, in.d, in.k)) {
    case SizesCheck::fine: break;
    case SizesCheck::notANumber: fail(Msg::xNaN);
    case SizesCheck::notFinite: fail(Msg::xInfinite);
    case SizesCheck::negative: fail(Msg::xNegative);
    case SizesCheck::tooFewPositive: fail(Msg::tooFewPositiveSizes);
    }
    outputs[0] = designColumn(in.d);
    sizeTargets(in.values, in.d, in.k, hostScratch(), mxGetPr(outputs[0]));
    releaseScratch(in.values);
}
