// [S, P] = Orrimund(X, K, p): the driver sees X and K only.
#include "choose_subsets.h"

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    chooseSubsets(outputCount, outputs, inputCount - 1, inputs);
}
