/*
 * Checks the three arrays, then reads them as plain doubles, converting only those of another
 * class. The check has to come first, since the reading tests neither class nor size. A converted
 * copy is noted in the inputs' copies, which the release gives back once the call is done with the
 * pointers.
 */
#include "field_inputs.h"

#include "edge.h"
#include "host_scratch.h"
#include "to_double.h"

namespace {

// A sparse array stores only its nonzeros: its data is not its elements.
void requireReadable(const mxArray *a, Msg failure)
{
    requireFullValues(a, CharInput::refused, failure, failure);
}

}  // namespace

void checkFieldInputs(const mxArray *params, const mxArray *locations, const mxArray *colors)
{
    const int64_t n = static_cast<int64_t>(mxGetM(locations));
    if (n == 0)
        return;
    requireReadable(params, Msg::paramsClass);
    // Only the first two elements are ever read, so a longer array passes.
    if (mxGetNumberOfElements(params) < 2)
        fail(Msg::paramsCount);
    requireReadable(locations, Msg::locationsClass);
    if (mxGetN(locations) == 0)
        fail(Msg::locationsColumns);
    requireReadable(colors, Msg::colorsClass);
    if (static_cast<int64_t>(mxGetNumberOfElements(colors)) < n)
        fail(Msg::colorsCount);
}

const double *readDoubles(const mxArray *a, int64_t count, void **copy)
{
    *copy = nullptr;
    // The array's own data, not a copy: the pointer lasts no longer than the array, and *copy
    // stays null.
    if (mxIsDouble(a))
        return mxGetPr(a);
    double *converted = static_cast<double *>(
        takeScratch(static_cast<size_t>(count) * sizeof(double), "Cannot get memory for a converted input."));
    convertToDouble(a, count, converted);
    *copy = converted;
    return converted;
}

FieldInputs readFieldInputs(const mxArray *params, const mxArray *locations, const mxArray *colors)
{
    FieldInputs in{0.0, 0.0, static_cast<int64_t>(mxGetM(locations)), nullptr, nullptr, {nullptr, nullptr, nullptr}};
    if (in.n == 0)
        return in;
    const double *weights = readDoubles(params, 2, &in.copies[0]);
    in.betaV = weights[0];
    in.betaH = weights[1];
    in.locations = readDoubles(locations, in.n, &in.copies[1]);
    in.colors = readDoubles(colors, in.n, &in.copies[2]);
    return in;
}

void releaseFieldInputs(FieldInputs *inputs)
{
    for (void *&copy : inputs->copies) {
        releaseScratch(copy);
        // Cleared so that the inputs keep no pointer to scratch already given back.
        copy = nullptr;
    }
}

void warnRowLocations(const mxArray *locations)
{
    // A 1 x 5 row gives n = 1, so only its first element would be read.
    if (mxGetM(locations) == 1 && mxGetNumberOfElements(locations) > 1)
        warn(Msg::rowVectorLocations);
}
