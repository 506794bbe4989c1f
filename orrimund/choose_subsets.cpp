#include "choose_subsets.h"

#include "enumerate/enumerate_subsets.h"

#include <cmath>

namespace {

const char *const badInput = "Korvel:Tessaly:BadNInput";

void checkArguments(int outputCount, int inputCount, const mxArray *inputs[])
{
    if (inputCount != 2)
        mexErrMsgIdAndTxt(badInput, "3 inputs required.");
    if (outputCount > 2)
        mexErrMsgIdAndTxt(badInput, "2 output allowed.");
    const mxArray *x = inputs[0];
    if (!mxIsNumeric(x) && !mxIsChar(x) && !mxIsLogical(x))
        mexErrMsgIdAndTxt(badInput, "Input array must be numerical, CHAR or LOGICAL.");
    // Sparse data holds only the nonzeros: reading N elements would overrun it.
    if (mxIsSparse(x))
        mexErrMsgIdAndTxt(badInput, "Input array must be full, not sparse.");
    const mxArray *k = inputs[1];
    if (!mxIsDouble(k) || mxGetNumberOfElements(k) != 1)
        mexErrMsgIdAndTxt(badInput, "Input K must be a numerical scalar.");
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

mxArray *enumerate(const mxArray *x, int64_t n, int64_t k)
{
    const size_t width = mxGetElementSize(x);
    const SubsetCount count = countSubsets(n, k);
    guardOutputSize(count.estimate, width);
    mxArray *s = mxCreateNumericMatrix_700(static_cast<mwSize>(count.rows), static_cast<mwSize>(k),
                                           mxGetClassID(x), mxREAL);
    enumerateSubsets(mxGetData(x), n, width, mxGetData(s), count.rows, k);
    return s;
}

}  // namespace

// Only the estimate decides: the guard sees one output column, not K of them.
void guardOutputSize(double estimate, size_t width)
{
    const double bytes = estimate * static_cast<double>(width);
    if (bytes <= 500000000.0)
        return;
    if (bytes < 1000000000.0)
        mexWarnMsgIdAndTxt("Korvel:Tessaly:LargeOutput", "Output will be large and take a long time.");
    else
        mexErrMsgIdAndTxt("Korvel:Tessaly:TooLargeOutput", "Output would be too large.");
}

SubsetCount countSubsets(int64_t n, int64_t k)
{
    // Unsigned, so a count the guard will refuse wraps instead of trapping.
    const uint64_t d = static_cast<uint64_t>(n - k);
    uint64_t count = d + 1;
    double estimate = static_cast<double>(d + 1);
    for (int64_t i = 2; i <= k; ++i) {
        count += count * d / static_cast<uint64_t>(i);
        estimate += estimate * static_cast<double>(d) / static_cast<double>(i);
    }
    return {static_cast<int64_t>(count), estimate};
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
    checkArguments(outputCount, inputCount, inputs);
    const mxArray *x = inputs[0];
    const int64_t n = static_cast<int64_t>(mxGetNumberOfElements(x));
    const int64_t k = roundSubsetSize(mxGetScalar(inputs[1]));
    if (n == 0) {
        outputs[0] = emptyLike(x);
    } else if (k == 1) {
        outputs[0] = reshapedCopy(x, n, 1);
    } else if (k <= 0) {
        outputs[0] = emptyLike(x);
    } else if (k < n) {
        outputs[0] = enumerate(x, n, k);
    } else if (k == n) {
        outputs[0] = reshapedCopy(x, 1, n);
    } else {
        mexWarnMsgIdAndTxt("Korvel:Tessaly:ShortInput", "Too short input: K > N.");
        outputs[0] = emptyLike(x);
    }
}
