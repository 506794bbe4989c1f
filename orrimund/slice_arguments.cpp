#include "slice_arguments.h"

#include "edge.h"

namespace {

// A double or an integer class, as a real full scalar.
bool scalarOfClass(const mxArray *a)
{
    const mxClassID cls = mxGetClassID(a);
    const bool integer = cls >= mxINT8_CLASS && cls <= mxUINT64_CLASS;
    return (cls == mxDOUBLE_CLASS || integer) && realScalar(a);
}

// A double past 2^64 counts as past the limit, which the slice's checks
// name, not as a bad value.
uint64_t wholeFrom(const mxArray *a, uint64_t least, Msg failure)
{
    uint64_t value = 0;
    if (readWhole(a, {least, HUGE_VAL, UINT64_MAX}, &value) != Whole::within)
        fail(failure);
    return value;
}

}  // namespace

Slice readSlice(const mxArray *first, const mxArray *count)
{
    if (!scalarOfClass(first) || !scalarOfClass(count))
        fail(Msg::sliceClass);
    const Slice s{wholeFrom(first, 1, Msg::firstWhole), wholeFrom(count, 0, Msg::countWhole)};
    // The row numbers first .. first + count - 1 (first itself where count
    // is 0) are of first's class; count holds its own value exactly.
    const uint64_t exactDouble = uint64_t{1} << 53;
    const uint64_t limit = mxIsDouble(first) ? exactDouble : UINT64_MAX;
    if (mxIsDouble(count) && s.count > exactDouble)
        fail(Msg::countInexact);
    if (s.first > limit || (s.count > 0 && s.count - 1 > limit - s.first))
        fail(limit == exactDouble ? Msg::slicePastDouble : Msg::slicePastUint64);
    return s;
}

void requireWithin(const Slice &s, uint64_t rows)
{
    // first + count - 1 <= rows, where first - 1 <= rows as well for count 0.
    if (s.first - 1 > rows || s.count > rows - (s.first - 1))
        fail(Msg::sliceOutOfRange);
}
