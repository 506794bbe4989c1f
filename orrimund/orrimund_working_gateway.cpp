// p = OrrimundWorking(pik, K): every argument error first, then the steps;
// an error of the steps comes once their scratch is given back.
#include "call_record.h"
#include "design/working_probabilities.h"
#include "design_arguments.h"
#include "edge.h"
#include "host_scratch.h"

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, {2, 2, 1, Msg::inputsRequired, Msg::oneOutputAllowed});
    const DesignInput in = readDesign(inputs, designPik);
    if (!sumsToSize(in.values, in.d, in.k))
        fail(Msg::pikSum);
    CallRecord call;
    outputs[0] = designColumn(in.d);
    const Workers workers = workersFor(&call, in.d * (in.k + 1) * 16);
    const WorkingResult result = workingProbabilities(in.values, in.d, in.k, hostScratch(), workers, mxGetPr(outputs[0]));
    releaseScratch(in.values);
    endIfInterrupted(&call);
    if (result == WorkingResult::reachesOne)
        fail(Msg::pikReachesOne);
    if (result == WorkingResult::notConverged)
        fail(Msg::workingNotConverged);
}
