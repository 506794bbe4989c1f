#include "slice_arguments.h"

#include "element_type.h"

#include <cmath>
#include <type_traits>

namespace {

const char *const badSlice = "Korvel:Tessaly:BadSliceInput";

bool scalarOfClass(const mxArray *a)
{
    const mxClassID cls = mxGetClassID(a);
    const bool integer = cls >= mxINT8_CLASS && cls <= mxUINT64_CLASS;
    return (cls == mxDOUBLE_CLASS || integer) && !mxIsComplex(a) && !mxIsSparse(a) &&
           mxGetNumberOfElements(a) == 1;
}

// The value, when it is a whole number from `least`; else ends the call
// with failure. A double past 2^64 counts as past the limit, not as bad.
uint64_t wholeFrom(const mxArray *a, uint64_t least, const char *failure)
{
    bool whole = false;
    uint64_t value = 0;
    visitElements(a, [&](const auto *data) {
        using T = std::remove_const_t<std::remove_pointer_t<decltype(data)>>;
        const T v = *data;
        if constexpr (std::is_floating_point_v<T>) {
            whole = std::isfinite(v) && std::floor(v) == v && v >= static_cast<double>(least);
            value = whole ? (v < 0x1p64 ? static_cast<uint64_t>(v) : UINT64_MAX) : 0;
        } else {
            whole = v >= 0 && static_cast<uint64_t>(v) >= least;
            value = whole ? static_cast<uint64_t>(v) : 0;
        }
    });
    if (!whole)
        mexErrMsgIdAndTxt(badSlice, failure);
    return value;
}

}  // namespace

Slice readSlice(const mxArray *first, const mxArray *count)
{
    if (!scalarOfClass(first) || !scalarOfClass(count))
        mexErrMsgIdAndTxt(badSlice, "Inputs first and count must be real double or integer scalars.");
    const Slice s{wholeFrom(first, 1, "Input first must be a whole number, 1 or more."),
                  wholeFrom(count, 0, "Input count must be a whole number, 0 or more.")};
    // The row numbers first .. first + count - 1 (first itself where count
    // is 0) are of first's class; count holds its own value exactly.
    const uint64_t exactDouble = uint64_t{1} << 53;
    const uint64_t limit = mxIsDouble(first) ? exactDouble : UINT64_MAX;
    if (mxIsDouble(count) && s.count > exactDouble)
        mexErrMsgIdAndTxt("Korvel:Tessaly:SliceOverflow",
                          "Input count exceeds 2^53, the most a double holds exactly; use uint64(count).");
    if (s.first > limit || (s.count > 0 && s.count - 1 > limit - s.first)) {
        if (limit == exactDouble)
            mexErrMsgIdAndTxt("Korvel:Tessaly:SliceOverflow",
                              "The slice passes row 2^53, the last a double holds exactly; use uint64.");
        mexErrMsgIdAndTxt("Korvel:Tessaly:SliceOverflow", "The slice passes row 2^64 - 1.");
    }
    return s;
}

void requireWithin(const Slice &s, uint64_t rows)
{
    // first + count - 1 <= rows, where first - 1 <= rows as well for count 0.
    if (s.first - 1 > rows || s.count > rows - (s.first - 1))
        mexErrMsgIdAndTxt("Korvel:Tessaly:SliceOutOfRange", "The slice reaches past the last row.");
}
