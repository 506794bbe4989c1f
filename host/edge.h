// The edge every gateway and reader meets the host at, each thing once: the
// one raise of an error (fail, [[noreturn]]) and of a warning, both from the
// table of message_table.h; the call's shape; the test of a real scalar; and
// the one exact reader of whole numbers, with the limits each argument
// states. This includes mex_api.h: kernels never include it, and see only
// values read here.
#pragma once

#include "element_type.h"
#include "message_table.h"
#include "mex_api.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

// Ends the call with the message's identifier and text, the text's
// conversions filled from args by the host; never returns.
template <typename... Args>
[[noreturn]] void fail(Msg which, Args... args)
{
    const MessageRow &row = messageRow(which);
    if (!row.id)
        mexErrMsgTxt(row.text);
    else if constexpr (sizeof...(Args) == 0)
        mexErrMsgIdAndTxt(row.id, "%s", row.text);
    else
        mexErrMsgIdAndTxt(row.id, row.text, args...);
    std::abort();  // not reached: the host's error call unwinds the call
}

template <typename... Args>
void warn(Msg which, Args... args)
{
    const MessageRow &row = messageRow(which);
    if constexpr (sizeof...(Args) == 0)
        mexWarnMsgIdAndTxt(row.id, "%s", row.text);
    else
        mexWarnMsgIdAndTxt(row.id, row.text, args...);
}

// The inputs and outputs a function takes, and what it says otherwise: the
// input message with the fewest inputs, the output one with the most outputs,
// each as a count its text may name. No most inputs where mostInputs is -1.
struct CallShape {
    int fewestInputs, mostInputs, mostOutputs;
    Msg inputs, outputs;
};

// The inputs first, then the outputs.
inline void requireCallShape(int outputCount, int inputCount, const CallShape &shape)
{
    if (inputCount < shape.fewestInputs || (shape.mostInputs >= 0 && inputCount > shape.mostInputs))
        fail(shape.inputs, shape.fewestInputs);
    if (outputCount > shape.mostOutputs)
        fail(shape.outputs, shape.mostOutputs);
}

// One element of a numeric class, real and full: the only arrays a scalar
// argument is read from (logical and char are not numeric).
inline bool realScalar(const mxArray *a)
{
    return mxIsNumeric(a) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == 1;
}

// Whether chars are read as their codes or refused.
enum class CharInput { refused, read };

// Ends the call with classFailure unless a is numeric, logical or, where
// chars are read, char; then with sparseFailure if it is sparse, whose data
// holds only the nonzeros.
inline void requireFullValues(const mxArray *a, CharInput chars, Msg classFailure, Msg sparseFailure)
{
    const bool values = mxIsNumeric(a) || mxIsLogical(a) || (chars == CharInput::read && mxIsChar(a));
    if (!values)
        fail(classFailure);
    if (mxIsSparse(a))
        fail(sparseFailure);
}

// How far a whole-number argument goes: from least, and at most mostFloat in
// a double or single (exact to 2^53, and beyond as a double holds it) or
// mostInteger in an integer class, which is read as it is: mxGetScalar
// would round the 64-bit classes past 2^53 to a neighbour.
struct WholeRange {
    uint64_t least;
    double mostFloat;
    uint64_t mostInteger;
};

enum class Whole {
    within,    // a whole number in the range
    notWhole,  // a fraction, NaN, infinite, negative or below least
    beyond,    // a whole number past the range's most
};

// One value of any numeric element type. *value is the whole number, past
// 2^64 - 1 that; 0 for one that is not whole.
template <typename T>
Whole wholeOf(T v, const WholeRange &range, uint64_t *value)
{
    *value = 0;
    if constexpr (std::is_floating_point_v<T>) {
        const double x = v;
        if (!(std::isfinite(x) && std::floor(x) == x && x >= static_cast<double>(range.least)))
            return Whole::notWhole;
        *value = x < 0x1p64 ? static_cast<uint64_t>(x) : UINT64_MAX;
        return x > range.mostFloat ? Whole::beyond : Whole::within;
    } else {
        if constexpr (std::is_signed_v<T>)
            if (v < 0)
                return Whole::notWhole;
        if (static_cast<uint64_t>(v) < range.least)
            return Whole::notWhole;
        *value = static_cast<uint64_t>(v);
        return *value > range.mostInteger ? Whole::beyond : Whole::within;
    }
}

// The value of a numeric scalar (realScalar holds).
inline Whole readWhole(const mxArray *a, const WholeRange &range, uint64_t *value)
{
    Whole read = Whole::notWhole;
    *value = 0;
    visitElements(a, [&](const auto *data) { read = wholeOf(*data, range, value); });
    return read;
}

// The value of a real numeric scalar holding a whole number within range;
// else the call ends, with notScalar or notWithin.
inline uint64_t readWholeScalar(const mxArray *a, const WholeRange &range, Msg notScalar, Msg notWithin)
{
    if (!realScalar(a))
        fail(notScalar);
    uint64_t value = 0;
    if (readWhole(a, range, &value) != Whole::within)
        fail(notWithin);
    return value;
}

// The seeds of every sampler: the widest rule any took before (a double or
// single to 2^53, every value of an integer class), under which each keeps
// its draws.
constexpr WholeRange seedRange{0, 0x1p53, UINT64_MAX};
