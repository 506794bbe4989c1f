// c = OrrimundCount(N, K): the number of rows Orrimund gives for N elements,
// K rounded as Orrimund rounds it, in N's class.
#include "choose_subsets.h"
#include "count_class.h"
#include "mex_api.h"

namespace {

const char *const badInput = "Korvel:Tessaly:BadNInput";

void checkSubsetSize(const mxArray *k)
{
    if (!mxIsDouble(k) || mxGetNumberOfElements(k) != 1)
        mexErrMsgIdAndTxt(badInput, "Input K must be a numerical scalar.");
}

}  // namespace

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    checkCountArguments(outputCount, inputCount);
    const CountClass c = readItemCount(inputs[0]);
    checkSubsetSize(inputs[1]);
    const uint64_t count = countWithin(c, roundSubsetSize(mxGetScalar(inputs[1])));
    outputs[0] = countColumn(c, 1);
    putCount(outputs[0], c, 0, count);
}
