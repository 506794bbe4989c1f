// [S, P] = OrrimundRows(X, K, p, first, count): rows first .. first + count - 1
// of what Orrimund(X, K, p) returns, each case as Orrimund has it, the size
// guard on the slice. P's rows take Orrimund's row products over the total
// of all rows, found without enumerating them.
#include "call_record.h"
#include "choose_subsets.h"
#include "edge.h"
#include "element_type.h"
#include "host_scratch.h"
#include "probability_column.h"
#include "ranks/subset_ranks.h"
#include "rows/slice_probabilities.h"
#include "rows/slice_subsets.h"
#include "slice_arguments.h"
#include "subset_arguments.h"

#include <cstring>

namespace {

const CallShape rowsCall{5, 5, 2, Msg::inputsRequired, Msg::outputsAllowed};

// Orrimund's row count; 2^64 - 1 where it is more, which no slice passes.
uint64_t orrimundRows(int64_t n, int64_t k)
{
    if (n == 0 || k <= 0 || k > n)
        return 0;
    if (k == 1 || k == n)
        return k == 1 ? static_cast<uint64_t>(n) : 1;
    uint64_t rows = 0;
    return binomialWithin(static_cast<uint64_t>(n), static_cast<uint64_t>(k), UINT64_MAX, &rows) ? rows : UINT64_MAX;
}

// rows-by-cols of X's class and complexity, from X's elements at `from` on.
mxArray *copiedElements(const mxArray *x, int64_t from, int64_t rows, int64_t cols)
{
    const mxComplexity complexity = mxIsComplex(x) ? mxCOMPLEX : mxREAL;
    mxArray *s = mxCreateNumericMatrix_700(static_cast<mwSize>(rows), static_cast<mwSize>(cols), mxGetClassID(x),
                                           complexity);
    const size_t width = mxGetElementSize(x), bytes = static_cast<size_t>(rows * cols) * width;
    const size_t offset = static_cast<size_t>(from) * width;
    if (bytes > 0) {
        std::memcpy(mxGetData(s), static_cast<const char *>(mxGetData(x)) + offset, bytes);
        if (complexity == mxCOMPLEX)
            std::memcpy(mxGetImagData(s), static_cast<const char *>(mxGetImagData(x)) + offset, bytes);
    }
    return s;
}

// Uninitialised, as Orrimund's S is: every row is written.
mxArray *enumerated(const mxArray *x, int64_t k, const Slice &slice, CallRecord *call)
{
    const ArrayView source = viewOf(x);
    guardOutputSize(static_cast<double>(slice.count), source.width);
    const int64_t rows = static_cast<int64_t>(slice.count);
    mxArray *s = mxCreateUninitNumericMatrix(static_cast<size_t>(rows), static_cast<size_t>(k), mxGetClassID(x),
                                             mxREAL);
    const int64_t bytes = rows * k * static_cast<int64_t>(source.width);
    adviseHugePages(mxGetData(s), static_cast<size_t>(bytes));
    const Workers workers = workersFor(call, bytes);
    const SliceWritten written =
        sliceSubsets(source, static_cast<uint64_t>(k), slice.first - 1, rows, hostScratch(), mxGetData(s), workers);
    if (written == SliceWritten::unknownWidth)
        fail(Msg::badInputType);
    endIfInterrupted(call);
    // requireWithin has refused such slices: this only keeps a repeated row from passing for the next.
    if (written == SliceWritten::pastLastRow)
        fail(Msg::sliceOutOfRange);
    return s;
}

mxArray *sliceOf(const mxArray *x, int64_t k, const Slice &slice, CallRecord *call)
{
    const int64_t n = static_cast<int64_t>(mxGetNumberOfElements(x));
    const int64_t rows = static_cast<int64_t>(slice.count);
    if (n == 0 || k <= 0)
        return mxCreateNumericMatrix_700(0, 0, mxGetClassID(x), mxREAL);
    if (k == 1)
        return copiedElements(x, static_cast<int64_t>(slice.first) - 1, rows, 1);
    if (k < n)
        return enumerated(x, k, slice, call);
    if (k == n)
        return copiedElements(x, 0, rows, n);
    warn(Msg::shortInput);
    return mxCreateNumericMatrix_700(0, 0, mxGetClassID(x), mxREAL);
}

}  // namespace

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, rowsCall);
    const mxArray *x = inputs[0];
    checkSubsetInputs(x, inputs[1]);
    const Slice slice = readSlice(inputs[3], inputs[4]);
    const int64_t k = roundSubsetSize(mxGetScalar(inputs[1]));
    requireWithin(slice, orrimundRows(static_cast<int64_t>(mxGetNumberOfElements(x)), k));
    CallRecord call;
    outputs[0] = sliceOf(x, k, slice, &call);
    if (outputCount < 2)
        return;
    checkProbabilityInput(inputs[2]);
    const Workers workers = workersFor(&call, static_cast<int64_t>(slice.count) * static_cast<int64_t>(sizeof(double)));
    const auto slicePart = [&](const ArrayView &all, const ArrayView &rows, const ArrayView &p, Scratch scratch,
                               double *out, const Workers &on) {
        sliceProbabilities(all, rows, p, slice.first - 1, scratch, out, on);
    };
    outputs[1] = probabilityColumnOf(x, outputs[0], inputs[2], slicePart, workers);
    endIfInterrupted(&call);
}
