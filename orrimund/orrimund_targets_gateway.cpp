// pik = OrrimundTargets(x, n): x and n read as the design functions read p
// and K, then the sizes' own checks, then the targets.
#include "design/size_targets.h"
#include "design_arguments.h"
#include "host_scratch.h"
#include "mex_api.h"

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    const char *const badX = "Korvel:Tessaly:BadXInput";
    const DesignInput in = readVectorAndSize(outputCount, inputCount, inputs, {"x", badX, 1, "n"});
    switch (checkSizes(in.values, in.d, in.k)) {
    case SizesCheck::fine: break;
    case SizesCheck::notANumber: mexErrMsgIdAndTxt(badX, "Input x must not hold NaN."); break;
    case SizesCheck::notFinite: mexErrMsgIdAndTxt(badX, "Input x must be finite."); break;
    case SizesCheck::negative: mexErrMsgIdAndTxt(badX, "Input x must not be negative."); break;
    case SizesCheck::tooFewPositive:
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadKInput", "Input n is larger than the number of units with x > 0.");
        break;
    }
    outputs[0] = designColumn(in.d);
    sizeTargets(in.values, in.d, in.k, hostScratch(), mxGetPr(outputs[0]));
    releaseScratch(in.values);
}
