// [pik, pikl] = OrrimundInclusion(p, K [, units] [, 'Given', g]): every
// argument error first, then pi, and pi_ij only when asked for: for all d
// units as a d x d matrix, or for the listed units alone.
#include "call_record.h"
#include "design/inclusion.h"
#include "design/joint_inclusion.h"
#include "design/listed_inclusion.h"
#include "design_arguments.h"
#include "design_options.h"
#include "edge.h"
#include "host_scratch.h"
#include "huge_pages.h"
#include "unit_arguments.h"

namespace {

void wholeDesign(const DesignInput &in, CallRecord *call, int outputCount, mxArray *outputs[])
{
    outputs[0] = designColumn(in.d);
    double *pi = mxGetPr(outputs[0]);
    inclusionProbabilities(in.values, in.d, in.k, hostScratch(), workersFor(call, in.d * (in.k + 1) * 16), pi);
    endIfInterrupted(call);
    if (outputCount >= 2) {
        // Uninitialised: the kernel writes every entry, on its threads, so
        // that the fresh pages are first touched there; in 2 MB pages where
        // the system allows, since their faults are most of the call at
        // d = 1000.
        outputs[1] = mxCreateUninitNumericMatrix(static_cast<size_t>(in.d), static_cast<size_t>(in.d), mxDOUBLE_CLASS, mxREAL);
        adviseHugePages(mxGetPr(outputs[1]), static_cast<size_t>(in.d * in.d) * sizeof(double));
        jointInclusion(in.values, in.d, in.k, pi, hostScratch(), workersFor(call, in.d * in.d * 8), mxGetPr(outputs[1]));
        endIfInterrupted(call);
    }
}

void listedUnits(const DesignInput &in, const int64_t *units, int64_t count, CallRecord *call, int outputCount,
                 mxArray *outputs[])
{
    if (outputCount >= 2 && static_cast<double>(count) * static_cast<double>(count) > static_cast<double>(hostElementLimit()))
        fail(Msg::tooLargeOutput);
    outputs[0] = designColumn(count);
    double *pikl = nullptr;
    if (outputCount >= 2) {
        outputs[1] = mxCreateUninitNumericMatrix(static_cast<size_t>(count), static_cast<size_t>(count), mxDOUBLE_CLASS, mxREAL);
        pikl = mxGetPr(outputs[1]);
    }
    const Workers workers = workersFor(call, in.d * (in.k + 1) * 16 + count * count * 8);
    listedInclusion(in.values, in.d, in.k, units, count, hostScratch(), workers, mxGetPr(outputs[0]), pikl);
    endIfInterrupted(call);
}

}  // namespace

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    // Units, where given, come third, before any option; the options' count is theirs to check.
    requireCallShape(outputCount, inputCount, {2, -1, 2, Msg::inputsRequired, Msg::outputsAllowed});
    DesignInput in = readDesign(inputs, designP);
    const bool listed = inputCount >= 3 && !mxIsChar(inputs[2]);
    int64_t count = 0;
    int64_t *units = listed ? readUnitList(inputs[2], in.d, count) : nullptr;
    const DesignOptions options = readDesignOptions(inputs, listed ? 3 : 2, inputCount, false);
    CallRecord call;
    if (options.given == GivenAs::inclusion)
        workingOfTargets(in, designP, &call);
    if (listed)
        listedUnits(in, units, count, &call, outputCount, outputs);
    else
        wholeDesign(in, &call, outputCount, outputs);
    releaseScratch(units);
    releaseScratch(in.values);
}
