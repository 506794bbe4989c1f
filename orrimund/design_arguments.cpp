/*
 * Turns the first two arguments of a design call into a DesignInput: a scratch array of doubles,
 * its length d and the size k. Class and shape are settled first, then the size, and only then are
 * the values copied; readDesign goes on to run checkDesign on the copy. The messages come from the
 * caller's DesignNames or are filled in from it, so one set of checks serves p, pik and x.
 */
#include "design_arguments.h"

#include "design/design_items.h"
#include "element_type.h"
#include "host_scratch.h"

namespace {

void checkVector(const mxArray *a, const DesignNames &names)
{
    if (!(mxIsNumeric(a) || mxIsLogical(a)) || mxIsSparse(a) || mxIsComplex(a))
        fail(names.notFullReal);
    const bool vector = mxGetNumberOfDimensions(a) == 2 && (mxGetM(a) == 1 || mxGetN(a) == 1);
    // An empty array passes whatever its shape: 0 x 3 goes on with d = 0.
    if (!vector && mxGetNumberOfElements(a) > 0)
        fail(names.notVector);
}

// K as a count, capped just above d: a larger K fails the same later check.
int64_t sizeOf(const mxArray *k, int64_t d, const DesignNames &names)
{
    if (!mxIsDouble(k) || !realScalar(k))
        fail(names.sizeScalar);
    uint64_t value = 0;
    if (readWhole(k, {0, HUGE_VAL, UINT64_MAX}, &value) != Whole::within)
        fail(names.sizeWhole);
    // With d = 10, K = 10 stays 10 and K = 5000 becomes 11, so the cast always fits.
    return value > static_cast<uint64_t>(d) ? d + 1 : static_cast<int64_t>(value);
}

double *doublesOf(const mxArray *a, int64_t d)
{
    // At least one double is requested, even for d = 0.
    double *values = static_cast<double *>(takeScratch(sizeof(double) * static_cast<size_t>(d > 0 ? d : 1),
                                                       "Cannot get memory for the probabilities."));
    visitElements(a, [&](const auto *data) {
        for (int64_t i = 0; i < d; ++i)
            values[i] = static_cast<double>(data[i]);
    });
    return values;
}

void checkValues(const DesignInput &in, const DesignNames &names)
{
    switch (checkDesign(in.values, in.d, in.k)) {
    case DesignCheck::fine: return;
    case DesignCheck::notANumber: fail(names.notANumber);
    case DesignCheck::outOfRange: fail(names.outOfRange);
    case DesignCheck::tooManyCertain: fail(Msg::tooManyCertain, names.vector);
    case DesignCheck::tooFewPossible: fail(Msg::tooFewPossible, names.vector);
    }
}

}  // namespace

DesignInput readDesign(const mxArray *const inputs[], const DesignNames &names)
{
    const DesignInput in = readVectorAndSize(inputs, names);
    checkValues(in, names);
    return in;
}

DesignInput readVectorAndSize(const mxArray *const inputs[], const DesignNames &names)
{
    checkVector(inputs[0], names);
    DesignInput in;
    in.d = static_cast<int64_t>(mxGetNumberOfElements(inputs[0]));
    // Comes before doublesOf, so a bad K ends the call before scratch is taken for the values.
    in.k = sizeOf(inputs[1], in.d, names);
    in.values = doublesOf(inputs[0], in.d);
    return in;
}

mxArray *designColumn(int64_t d)
{
    return mxCreateDoubleMatrix_700(static_cast<mwSize>(d), 1, mxREAL);
}
