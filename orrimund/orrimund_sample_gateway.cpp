// R = OrrimundSample(p, K, m, seed): p and K checked as the other design
// functions check them, then m and seed; every argument error comes before
// any draw, and an interrupt ends the call with no result.
#include "design/design_draws.h"
#include "argument_checks.h"
#include "design_arguments.h"
#include "host_scratch.h"
#include "interrupt_poll.h"
#include "mex_api.h"

#include <string>

namespace {

const char *const badInput = "Korvel:Tessaly:BadNInput";

// Seeds and counts up to 2^53, in any class: every whole double to there is exact.
const uint64_t largestWhole = uint64_t{1} << 53;

// A real numeric scalar holding a whole number in [0, 2^53].
uint64_t wholeOf(const mxArray *a, const std::string &name, const char *id)
{
    if (!mxIsNumeric(a) || mxIsComplex(a) || mxIsSparse(a) || mxGetNumberOfElements(a) != 1)
        mexErrMsgIdAndTxt(badInput, ("Input " + name + " must be a numerical scalar.").c_str());
    uint64_t value = 0;
    if (!wholeScalarOf(a, static_cast<double>(largestWhole), &value) || value > largestWhole)
        mexErrMsgIdAndTxt(id, ("Input " + name + " must be a whole number from 0 to 2^53.").c_str());
    return value;
}

}  // namespace

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    if (inputCount != 4)
        mexErrMsgIdAndTxt(badInput, "4 inputs required.");
    // readDesign sees (p, K) alone, their count settled here.
    const DesignInput in = readDesign(outputCount, 2, inputs, {"p", "Korvel:Tessaly:BadPInput", 1});
    const int64_t m = static_cast<int64_t>(wholeOf(inputs[2], "m", "Korvel:Tessaly:BadMInput"));
    const uint64_t seed = wholeOf(inputs[3], "seed", "Korvel:Tessaly:BadSeedInput");
    if (static_cast<double>(m) * static_cast<double>(in.k) > static_cast<double>(hostElementLimit()))
        mexErrMsgIdAndTxt("Korvel:Tessaly:TooLargeOutput", "Output would be too large.");
    // Every element is written before a successful return.
    outputs[0] = mxCreateUninitNumericMatrix(static_cast<size_t>(m), static_cast<size_t>(in.k), mxDOUBLE_CLASS, mxREAL);
    // The steps of the draws and of the sums, in doubles: m may be 2^53 where K is 0.
    const double d = static_cast<double>(in.d), work = static_cast<double>(m) * d + d * static_cast<double>(in.k);
    const Workers workers = hostWorkers(work < 0x1p62 ? static_cast<int64_t>(work) : int64_t{1} << 62);
    drawDesign(in.values, in.d, in.k, m, seed, hostScratch(), workers, mxGetPr(outputs[0]));
    releaseScratch(in.values);
    endIfInterrupted(workers);
}
