#include "choose_subsets.h"

#include "element_type.h"
#include "enumerate/enumerate_subsets.h"
#include "host_scratch.h"
#include "subset_arguments.h"

// One home for the huge-page advice; it serves fresh outputs as it does scratch.
#include "huge_pages.h"

#include <cmath>

namespace {

// The driver sees one input fewer than the module, whose count the message names.
const CallShape orrimundCall{3, 3, 2, Msg::inputsRequired, Msg::orrimundOutputs};

void checkArguments(int outputCount, int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount + 1, orrimundCall);
    checkSubsetInputs(inputs[0], inputs[1]);
}

mxArray *emptyLike(const mxArray *x)
{
    return mxCreateNumericMatrix_700(0, 0, mxGetClassID(x), mxREAL);
}

// The whole shape is set at once: Octave's mxSetN keeps the dimensions past
// the second, which would leave an N-d copy claiming data it does not have.
mxArray *reshapedCopy(const mxArray *x, int64_t rows, int64_t cols)
{
    mxArray *copy = mxDuplicateArray(x);
    const mwSize shape[2] = {static_cast<mwSize>(rows), static_cast<mwSize>(cols)};
    mxSetDimensions_700(copy, shape, 2);
    return copy;
}

// Uninitialised: every element is written before the call returns, and
// zeroing first would cost the host a pass of its own. Its pages are fresh,
// and their faults, a 4 KB page each, were most of the cost of filling it.
mxArray *enumerate(const mxArray *x, const ArrayView &source, int64_t k, CallRecord *call)
{
    const int64_t n = source.count;
    const SubsetCount count = countSubsets(n, k);
    guardElementCount(count.estimate, k);
    guardOutputSize(count.estimate, source.width);
    mxArray *s = mxCreateUninitNumericMatrix(static_cast<size_t>(count.rows), static_cast<size_t>(k),
                                             mxGetClassID(x), mxREAL);
    const int64_t bytes = count.rows * k * static_cast<int64_t>(source.width);
    adviseHugePages(mxGetData(s), static_cast<size_t>(bytes));
    const Workers workers = workersFor(call, bytes);
    if (!enumerateSubsets(source.data, n, source.width, mxGetData(s), count.rows, k, hostScratch(),
                          Enumerator::fastest, workers))
        fail(Msg::badInputType);
    endIfInterrupted(call);
    return s;
}

}  // namespace

// S as a whole must fit the host's arrays: with MATLAB's 32-bit interface a
// 1-byte X passes the column guard with up to 1e9 rows, and K columns of
// them are more than MATLAB could hold. Before the column guard, so that a
// refused call does not warn first.
void guardElementCount(double estimate, int64_t k)
{
    if (estimate * static_cast<double>(k) > static_cast<double>(hostElementLimit()))
        fail(Msg::tooLargeOutput);
}

// Only the estimate decides: the guard sees one output column, not K of them.
void guardOutputSize(double estimate, size_t width)
{
    const double bytes = estimate * static_cast<double>(width);
    if (bytes <= 500000000.0)
        return;
    if (bytes >= 1000000000.0)
        fail(Msg::tooLargeOutput);
    warn(Msg::largeOutput);
}

int32_t roundSubsetSize(double k)
{
    const double r = std::floor(k + 0.5);
    if (!(r >= static_cast<double>(INT32_MIN) && r <= static_cast<double>(INT32_MAX)))
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

void chooseSubsets(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    CallRecord call;
    chooseSubsets(outputCount, outputs, inputCount, inputs, &call);
}

void chooseSubsets(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[], CallRecord *call)
{
    checkArguments(outputCount, inputCount, inputs);
    const mxArray *x = inputs[0];
    const ArrayView source = viewOf(x);
    const int64_t n = source.count;
    const int64_t k = roundSubsetSize(mxGetScalar(inputs[1]));
    if (n == 0) {
        outputs[0] = emptyLike(x);
    } else if (k == 1) {
        outputs[0] = reshapedCopy(x, n, 1);
    } else if (k <= 0) {
        outputs[0] = emptyLike(x);
    } else if (k < n) {
        outputs[0] = enumerate(x, source, k, call);
    } else if (k == n) {
        outputs[0] = reshapedCopy(x, 1, n);
    } else {
        warn(Msg::shortInput);
        outputs[0] = emptyLike(x);
    }
}
