// R = OrrimundSample(p, K, m, seed [, 'Given', g]): p and K checked as the
// other design functions check them, then m and seed, then the option;
// every argument error comes before any draw, and an interrupt ends the call
// with no result.
#include "call_record.h"
#include "design/design_draws.h"
#include "design_arguments.h"
#include "design_options.h"
#include "edge.h"
#include "host_scratch.h"

namespace {

// Counts up to 2^53, in any class: every whole double to there is exact.
const WholeRange drawCounts{0, 0x1p53, uint64_t{1} << 53};

}  // namespace

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, {4, -1, 1, Msg::inputsRequired, Msg::oneOutputAllowed});
    DesignInput in = readDesign(inputs, designP);
    const int64_t m = static_cast<int64_t>(readWholeScalar(inputs[2], drawCounts, Msg::mScalar, Msg::mWhole));
    const uint64_t seed = readWholeScalar(inputs[3], seedRange, Msg::seedScalar, Msg::seedWhole);
    CallRecord call;
    if (readDesignOptions(inputs, 4, inputCount, false).given == GivenAs::inclusion)
        workingOfTargets(in, designP, &call);
    if (static_cast<double>(m) * static_cast<double>(in.k) > static_cast<double>(hostElementLimit()))
        fail(Msg::tooLargeOutput);
    // Every element is written before a successful return.
    outputs[0] = mxCreateUninitNumericMatrix(static_cast<size_t>(m), static_cast<size_t>(in.k), mxDOUBLE_CLASS, mxREAL);
    // The steps of the draws and of the sums, in doubles: m may be 2^53 where K is 0.
    const double d = static_cast<double>(in.d), work = static_cast<double>(m) * d + d * static_cast<double>(in.k);
    const Workers workers = workersFor(&call, work < 0x1p62 ? static_cast<int64_t>(work) : int64_t{1} << 62);
    drawDesign(in.values, in.d, in.k, m, seed, hostScratch(), workers, mxGetPr(outputs[0]));
    releaseScratch(in.values);
    endIfInterrupted(&call);
}
