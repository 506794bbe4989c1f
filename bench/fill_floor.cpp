// FillFloor(rows, cols, like): a rows x cols array of like's class, filled
// with one byte value. What any module returning that array must at least
// pay in the host: creation, the page faults of fresh memory, the host's copy.
#include "mex_api.h"

#include <cstring>

MEX_GATEWAY mexFunction(int, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    if (inputCount != 3)
        mexErrMsgTxt("FillFloor(rows, cols, like)");
    const auto rows = static_cast<mwSize>(mxGetScalar(inputs[0]));
    const auto cols = static_cast<mwSize>(mxGetScalar(inputs[1]));
    mxArray *out = mxCreateNumericMatrix_700(rows, cols, mxGetClassID(inputs[2]), mxREAL);
    std::memset(mxGetData(out), 1, static_cast<size_t>(rows) * cols * mxGetElementSize(out));
    outputs[0] = out;
}
