// [S, P] = Orrimund(X, K, p): the driver sees X and K only and settles every
// argument error first; p is looked at only when P is asked for.
#include "choose_subsets.h"
#include "probabilities/subset_probabilities.h"

namespace {

// Other classes, and sparse storage, would be read as values they are not.
void checkProbabilities(const mxArray *p)
{
    if ((!mxIsNumeric(p) && !mxIsLogical(p)) || mxIsSparse(p))
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadPInput", "Input p must be a full numerical array.");
}

}  // namespace

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    chooseSubsets(outputCount, outputs, inputCount - 1, inputs);
    if (outputCount < 2)
        return;
    checkProbabilities(inputs[2]);
    outputs[1] = subsetProbabilities(inputs[0], outputs[0], inputs[2]);
}
