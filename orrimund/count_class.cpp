#include "count_class.h"

#include "ranks/subset_ranks.h"

#include <cmath>

namespace {

const char *const badN = "Korvel:Tessaly:BadItemCount";

uint64_t wholeDouble(double v)
{
    // 2^64 itself is past the uint64 range, and past what a count needs.
    if (!(v >= 0 && v < 0x1p64) || std::floor(v) != v)
        mexErrMsgIdAndTxt(badN, "Input N must be a whole number, 0 or more.");
    return static_cast<uint64_t>(v);
}

}  // namespace

void checkCountArguments(int outputCount, int inputCount)
{
    if (inputCount != 2)
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadNInput", "2 inputs required.");
    if (outputCount > 1)
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadNInput", "1 output allowed.");
}

CountClass readItemCount(const mxArray *n)
{
    const bool classOk = mxIsDouble(n) || mxGetClassID(n) == mxUINT64_CLASS;
    if (!classOk || mxIsComplex(n) || mxIsSparse(n) || mxGetNumberOfElements(n) != 1)
        mexErrMsgIdAndTxt(badN, "Input N must be a real double or uint64 scalar.");
    if (mxIsDouble(n))
        return {wholeDouble(*mxGetPr(n)), mxDOUBLE_CLASS, uint64_t{1} << 53};
    return {*static_cast<const uint64_t *>(mxGetData(n)), mxUINT64_CLASS, UINT64_MAX};
}

uint64_t countWithin(const CountClass &c, int64_t k)
{
    if (k < 1 || static_cast<uint64_t>(k) > c.n)
        return 0;
    uint64_t count = 0;
    if (binomialWithin(c.n, static_cast<uint64_t>(k), c.limit, &count))
        return count;
    if (c.cls == mxDOUBLE_CLASS)
        mexErrMsgIdAndTxt("Korvel:Tessaly:CountOverflow",
                          "The count exceeds 2^53, the most a double holds exactly; use uint64(N).");
    mexErrMsgIdAndTxt("Korvel:Tessaly:CountOverflow", "The count exceeds 2^64 - 1, the most a uint64 holds.");
    return 0;
}

mxArray *countColumn(const CountClass &c, int64_t rows)
{
    return mxCreateNumericMatrix_700(static_cast<mwSize>(rows), 1, c.cls, mxREAL);
}

void putCount(mxArray *column, const CountClass &c, int64_t i, uint64_t value)
{
    if (c.cls == mxDOUBLE_CLASS)
        mxGetPr(column)[i] = static_cast<double>(value);
    else
        static_cast<uint64_t *>(mxGetData(column))[i] = value;
}
