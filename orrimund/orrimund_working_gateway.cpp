// p = OrrimundWorking(pik, K): every argument error first, then the steps;
// an error of the steps comes once their scratch is given back.
#include "design/working_probabilities.h"
#include "design_arguments.h"
#include "host_scratch.h"
#include "interrupt_poll.h"
#include "mex_api.h"

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    const DesignInput in = readDesign(outputCount, inputCount, inputs, {"pik", "Korvel:Tessaly:BadPikInput", 1});
    if (!sumsToSize(in.values, in.d, in.k))
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadPikInput", "Input pik must sum to K.");
    outputs[0] = designColumn(in.d);
    const Workers workers = hostWorkers(in.d * (in.k + 1) * 16);
    const WorkingResult result = workingProbabilities(in.values, in.d, in.k, hostScratch(), workers, mxGetPr(outputs[0]));
    releaseScratch(in.values);
    endIfInterrupted(workers);
    if (result == WorkingResult::reachesOne)
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadPikInput", "Input pik scaled to sum K reaches 1 outside the items with pik = 1.");
    if (result == WorkingResult::notConverged)
        mexErrMsgIdAndTxt("Korvel:Tessaly:NotConverged", "Working probabilities did not converge.");
}
