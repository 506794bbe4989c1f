// [pik, pikl] = OrrimundInclusion(p, K [, units] [, 'Given', g]): every
// argument error first, then pi, and pi_ij only when asked for: for all d
// units as a d x d matrix, or for the listed units alone.
#include "design/inclusion.h"
#include "design/joint_inclusion.h"
#include "design/listed_inclusion.h"
#include "design_arguments.h"
#include "design_options.h"
#include "unit_arguments.h"
#include "host_scratch.h"
#include "huge_pages.h"
#include "interrupt_poll.h"
#include "mex_api.h"

namespace {

void wholeDesign(const DesignInput &in, int outputCount, mxArray *outputs[])
{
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
}

void listedUnits(const DesignInput &in, const int64_t *units, int64_t count, int outputCount, mxArray *outputs[])
{
    if (outputCount >= 2 && static_cast<double>(count) * static_cast<double>(count) > static_cast<double>(hostElementLimit()))
        mexErrMsgIdAndTxt("Korvel:Tessaly:TooLargeOutput", "Output would be too large.");
    outputs[0] = designColumn(count);
    double *pikl = nullptr;
    if (outputCount >= 2) {
        outputs[1] = mxCreateUninitNumericMatrix(static_cast<size_t>(count), static_cast<size_t>(count), mxDOUBLE_CLASS, mxREAL);
        pikl = mxGetPr(outputs[1]);
    }
    const Workers workers = hostWorkers(in.d * (in.k + 1) * 16 + count * count * 8);
    listedInclusion(in.values, in.d, in.k, units, count, hostScratch(), workers, mxGetPr(outputs[0]), pikl);
    endIfInterrupted(workers);
}

}  // namespace

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    const char *const badP = "Korvel:Tessaly:BadPInput";
    if (inputCount < 2)
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadNInput", "2 inputs required.");
    // readDesign sees (p, K) alone; units, where given, come third, before any option.
    DesignInput in = readDesign(outputCount, 2, inputs, {"p", badP, 2});
    const bool listed = inputCount >= 3 && !mxIsChar(inputs[2]);
    int64_t count = 0;
    int64_t *units = listed ? readUnitList(inputs[2], in.d, count) : nullptr;
    const DesignOptions options = readDesignOptions(inputs, listed ? 3 : 2, inputCount, false);
    if (options.given == GivenAs::inclusion)
        workingOfTargets(in, {"p", badP, 2});
    if (listed)
        listedUnits(in, units, count, outputCount, outputs);
    else
        wholeDesign(in, outputCount, outputs);
    releaseScratch(units);
    releaseScratch(in.values);
}
