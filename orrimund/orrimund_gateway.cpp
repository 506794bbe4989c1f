// [S, P] = Orrimund(X, K, p): the driver sees X and K only and settles every
// argument error first; p is looked at only when P is asked for. P's kernel
// sees X, S and p as plain views and fills the column made here, uninitialised:
// it writes every row.
#include "choose_subsets.h"
#include "element_type.h"
#include "host_scratch.h"
#include "interrupt_poll.h"
#include "mex_api.h"
#include "probabilities/subset_probabilities.h"
#include "subset_arguments.h"

#include "huge_pages.h"

namespace {

// A row p is documented as one item (d = 1, only p(1) counts), but a user
// who passes one almost always meant one probability per item.
void warnRowProbabilities(const mxArray *p)
{
    if (mxGetM(p) == 1 && mxGetNumberOfElements(p) > 1)
        mexWarnMsgIdAndTxt("Korvel:Tessaly:RowVectorP",
                           "p is a row vector: only p(1) counts. Use p(:) for one probability per item.");
}

mxArray *probabilityColumn(const mxArray *x, const mxArray *s, const mxArray *p, CallThreadCount &threads)
{
    const ArrayView subsets = viewOf(s);
    mxArray *column = mxCreateUninitNumericMatrix(static_cast<size_t>(subsets.rows), 1, mxDOUBLE_CLASS, mxREAL);
    const int64_t bytes = subsets.rows * static_cast<int64_t>(sizeof(double));
    adviseHugePages(mxGetPr(column), static_cast<size_t>(bytes));
    const Workers workers = callWorkers(threads, bytes);
    subsetProbabilities(viewOf(x), subsets, viewOf(p), hostScratch(), mxGetPr(column), workers);
    endIfInterrupted(workers);
    return column;
}

}  // namespace

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    CallThreadCount threads;
    chooseSubsets(outputCount, outputs, inputCount - 1, inputs, threads);
    if (outputCount < 2)
        return;
    checkProbabilityInput(inputs[2]);
    warnRowProbabilities(inputs[2]);
    outputs[1] = probabilityColumn(inputs[0], outputs[0], inputs[2], threads);
}
