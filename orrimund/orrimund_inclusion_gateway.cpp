// [pik, pikl] = OrrimundInclusion(p, K): every argument error first, then pi,
// and pi_ij only when asked for.
#include "call_record.h"
#include "design/inclusion.h"
#include "design/joint_inclusion.h"
#include "design_arguments.h"
#include "edge.h"
#include "host_scratch.h"
#include "huge_pages.h"

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, {2, 2, 2, Msg::inputsRequired, Msg::outputsAllowed});
    const DesignInput in = readDesign(inputs, designP);
    CallRecord call;
    outputs[0] = designColumn(in.d);
    double *pi = mxGetPr(outputs[0]);
    inclusionProbabilities(in.values, in.d, in.k, hostScratch(), workersFor(&call, in.d * (in.k + 1) * 16), pi);
    endIfInterrupted(&call);
    if (outputCount >= 2) {
        // Uninitialised: the kernel writes every entry, on its threads, so
        // that the fresh pages are first touched there; in 2 MB pages where
        // the system allows, since their faults are most of the call at
        // d = 1000.
        outputs[1] = mxCreateUninitNumericMatrix(static_cast<size_t>(in.d), static_cast<size_t>(in.d), mxDOUBLE_CLASS, mxREAL);
        adviseHugePages(mxGetPr(outputs[1]), static_cast<size_t>(in.d * in.d) * sizeof(double));
        jointInclusion(in.values, in.d, in.k, pi, hostScratch(), workersFor(&call, in.d * in.d * 8), mxGetPr(outputs[1]));
        endIfInterrupted(&call);
    }
    releaseScratch(in.values);
}
