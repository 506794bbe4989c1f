// [pik, pikl] = OrrimundInclusion(p, K): every argument error first, then pi,
// and pi_ij only when asked for.
#include "design/inclusion.h"
#include "design/joint_inclusion.h"
#include "design_arguments.h"
#include "host_scratch.h"
#include "huge_pages.h"
#include "interrupt_poll.h"
#include "mex_api.h"

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    const DesignInput in = readDesign(outputCount, inputCount, inputs, {"p", "Korvel:Tessaly:BadPInput", 2});
    outputs[0] = designColumn(in.d);
    double *pi = mxGetPr(outputs[0]);
    const Workers workers = hostWorkers(in.d * (in.k + 1) * 16);
    inclusionProbabilities(in.values, in.d, in.k, hostScratch(), workers, pi);
    endIfInterrupted(workers);
    if (outputCount >= 2) {
        // Uninitialised: the kernel writes every entry, on its threads, so
        // that the fresh pages are first touched there; in 2 MB pages where
        // the system allows, since their faults are most of the call at
        // d = 1000.
        outputs[1] = mxCreateUninitNumericMatrix(static_cast<size_t>(in.d), static_cast<size_t>(in.d), mxDOUBLE_CLASS, mxREAL);
        adviseHugePages(mxGetPr(outputs[1]), static_cast<size_t>(in.d * in.d) * sizeof(double));
        const Workers pairWorkers = hostWorkers(in.d * in.d * 8);
        jointInclusion(in.values, in.d, in.k, pi, hostScratch(), pairWorkers, mxGetPr(outputs[1]));
        endIfInterrupted(pairWorkers);
    }
    releaseScratch(in.values);
}
