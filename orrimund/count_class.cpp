/*
 * N is read once into its value, its class and the largest count that class holds exactly; the
 * other functions take that record, so the limit check, the column and its entries agree on one
 * class.
 */
#include "count_class.h"

#include "edge.h"
#include "ranks/subset_ranks.h"

namespace {

// 2^64 itself is past the uint64 range, and past what a count needs.
const WholeRange itemCounts{0, 0x1.fffffffffffffp63, UINT64_MAX};

}  // namespace

const CallShape countCall{2, 2, 1, Msg::inputsRequired, Msg::oneOutputAllowed};

CountClass readItemCount(const mxArray *n)
{
    const bool classOk = mxIsDouble(n) || mxGetClassID(n) == mxUINT64_CLASS;
    if (!classOk || !realScalar(n))
        fail(Msg::nClass);
    uint64_t value = 0;
    if (readWhole(n, itemCounts, &value) != Whole::within)
        fail(Msg::nWhole);
    if (mxIsDouble(n))
        return {value, mxDOUBLE_CLASS, uint64_t{1} << 53};
    return {value, mxUINT64_CLASS, UINT64_MAX};
}

uint64_t countWithin(const CountClass &c, int64_t k)
{
    // K < 1 goes first: as unsigned, -1 would be 2^64 - 1, which is not above an N of that size.
    if (k < 1 || static_cast<uint64_t>(k) > c.n)
        return 0;
    uint64_t count = 0;
    if (binomialWithin(c.n, static_cast<uint64_t>(k), c.limit, &count))
        return count;
    fail(c.cls == mxDOUBLE_CLASS ? Msg::countPastDouble : Msg::countPastUint64);
}

mxArray *countColumn(const CountClass &c, int64_t rows)
{
    return mxCreateNumericMatrix_700(static_cast<mwSize>(rows), 1, c.cls, mxREAL);
}

void putCount(mxArray *column, const CountClass &c, int64_t i, uint64_t value)
{
    // The cast is exact while value stays within c.limit, 2^53 here.
    if (c.cls == mxDOUBLE_CLASS)
        mxGetPr(column)[i] = static_cast<double>(value);
    else
        static_cast<uint64_t *>(mxGetData(column))[i] = value;
}
