/*
 * Computes binomial counts exactly in integers and says which error a call must give. countedClass
 * reads n and pairs it with the largest count its class holds exactly, which is the limit meant
 * for exactCount; countCallError uses the same reading to judge the inputs.
 */
#include "count_model.h"

#include "table_messages.h"

#include <cmath>

std::optional<CountedClass> countedClass(const mxArray *n)
{
    const mxClassID cls = mxGetClassID(n);
    if ((cls != mxDOUBLE_CLASS && cls != mxUINT64_CLASS) || mxIsComplex(n) || mxIsSparse(n) ||
        mxGetNumberOfElements(n) != 1)
        return std::nullopt;
    if (cls == mxUINT64_CLASS)
        return CountedClass{*static_cast<const uint64_t *>(mxGetData(n)), cls, UINT64_MAX};
    const double v = *mxGetPr(n);
    // NaN fails the range test, and staying below 2^64 keeps the cast defined.
    if (!(v >= 0 && v < 0x1p64) || std::floor(v) != v)
        return std::nullopt;
    return CountedClass{static_cast<uint64_t>(v), cls, uint64_t{1} << 53};
}

std::optional<standin::Message> countCallError(const FuzzCall &call)
{
    if (call.inputs.size() != 2)
        return tableMessage(Msg::inputsRequired, 2);
    if (call.outputCount > 1)
        return tableMessage(Msg::oneOutputAllowed);
    const mxArray *n = call.inputs[0].get();
    if (mxGetClassID(n) != mxDOUBLE_CLASS && mxGetClassID(n) != mxUINT64_CLASS)
        return tableMessage(Msg::nClass);
    if (!countedClass(n))
        return tableMessage(mxIsComplex(n) || mxIsSparse(n) || mxGetNumberOfElements(n) != 1 ? Msg::nClass : Msg::nWhole);
    return std::nullopt;
}

standin::Message countPastMessage(const CountedClass &c)
{
    return tableMessage(c.cls == mxDOUBLE_CLASS ? Msg::countPastDouble : Msg::countPastUint64);
}

bool exactCount(uint64_t n, uint64_t k, uint64_t limit, uint64_t *count)
{
    *count = 0;
    if (k > n)
        return true;
    // Uses the symmetry of k and n - k for fewer steps; c then only grows, so passing the limit
    // midway settles it.
    const uint64_t steps = k < n - k ? k : n - k;
    __extension__ typedef unsigned __int128 Wide;  // GCC's and clang's, MinGW's too
    Wide c = 1;
    for (uint64_t i = 0; i < steps; ++i) {
        // Multiplying first keeps the division exact: for n = 5, k = 3, c goes 1, 5, 5 * 4 / 2 =
        // 10.
        c = c * (n - i) / (i + 1);
        if (c > limit)
            return false;
    }
    *count = static_cast<uint64_t>(c);
    return true;
}

uint64_t countIn(const mxArray *column, size_t i)
{
    if (mxGetClassID(column) == mxUINT64_CLASS)
        return static_cast<const uint64_t *>(mxGetData(column))[i];
    return static_cast<uint64_t>(mxGetPr(column)[i]);
}
