// [S, P] = Orrimund(X, K, p): the driver sees X and K only and settles every
// argument error first; p is looked at only when P is asked for. P's kernel
// sees X, S and p as plain views and fills the column made here, uninitialised:
// it writes every row.
#include "call_record.h"
#include "choose_subsets.h"
#include "edge.h"
#include "probabilities/subset_probabilities.h"
#include "probability_column.h"
#include "subset_arguments.h"

namespace {

// A row p is documented as one item (d = 1, only p(1) counts), but a user
// who passes one almost always meant one probability per item.
void warnRowProbabilities(const mxArray *p)
{
    if (mxGetM(p) == 1 && mxGetNumberOfElements(p) > 1)
        warn(Msg::rowVectorP);
}

}  // namespace

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    CallRecord call;
    chooseSubsets(outputCount, outputs, inputCount - 1, inputs, &call);
    if (outputCount < 2)
        return;
    checkProbabilityInput(inputs[2]);
    warnRowProbabilities(inputs[2]);
    const int64_t bytes = static_cast<int64_t>(mxGetM(outputs[0])) * static_cast<int64_t>(sizeof(double));
    outputs[1] = probabilityColumnOf(inputs[0], outputs[0], inputs[2], subsetProbabilities, workersFor(&call, bytes));
    endIfInterrupted(&call);
}
