#include "sample_arguments.h"

#include "argument_checks.h"
#include "to_double.h"

#include <cmath>

namespace {

bool realNumericScalar(const mxArray *a)
{
    return mxIsNumeric(a) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == 1;
}

// The value if it is a whole number, from 0 to `most` where it comes in a
// double (wholeScalarOf); else ends the call.
uint64_t wholeUpTo(const mxArray *a, double most, const char *id, const char *failure)
{
    uint64_t value = 0;
    if (!wholeScalarOf(a, most, &value))
        mexErrMsgIdAndTxt(id, failure);
    return value;
}

}  // namespace

uint64_t readSweeps(const mxArray *sweeps)
{
    const char *const id = "Korvel:Tessaly:BadSweeps";
    if (!realNumericScalar(sweeps))
        mexErrMsgIdAndTxt(id, "sweeps must be a real numeric scalar.");
    // Past 2^63 sweeps no call ends; the bound keeps the conversion defined.
    return wholeUpTo(sweeps, 0x1p63, id, "sweeps must be a whole number, 0 or more.");
}

uint64_t readSeed(const mxArray *seed)
{
    const char *const id = "Korvel:Tessaly:BadSeed";
    if (!realNumericScalar(seed))
        mexErrMsgIdAndTxt(id, "seed must be a real numeric scalar.");
    return wholeUpTo(seed, 0x1p53, id,
                     "seed must be a whole number from 0 to 2^53, or a non-negative integer class scalar such as uint64.");
}

void requireFiniteWeights(const mxArray *params)
{
    double weights[2];
    convertToDouble(params, 2, weights);
    if (!std::isfinite(weights[0]) || !std::isfinite(weights[1]))
        mexErrMsgIdAndTxt("Korvel:Tessaly:BadInput", "params must have finite first and second elements.");
}
