/*
 * Turns MATLAB arrays that name units by number, and the values that go with them, into plain
 * int64_t and double arrays in scratch, ending the call through fail at the first check that does
 * not hold. Both unit readers go through unitsOf, which tests the range and shifts to 0-based in
 * one pass. The sample reader then runs checks that index by those units, so the range check has
 * to come first. The value reader needs the finished samples, whose number and size decide which
 * row counts it accepts.
 */
#include "unit_arguments.h"

#include "edge.h"
#include "element_type.h"
#include "host_scratch.h"

#include <cmath>

int64_t *readUnitList(const mxArray *a, int64_t d, int64_t &count)
{
    if (!(mxIsNumeric(a) || mxIsLogical(a)) || mxIsSparse(a) || mxIsComplex(a))
        fail(Msg::unitsClass);
    const bool vector = mxGetNumberOfDimensions(a) == 2 && (mxGetM(a) == 1 || mxGetN(a) == 1);
    // An empty array of any shape passes, a 0-by-0 one included, and gives count 0.
    if (!vector && mxGetNumberOfElements(a) > 0)
        fail(Msg::unitsVector);
    count = static_cast<int64_t>(mxGetNumberOfElements(a));
    int64_t *units = static_cast<int64_t *>(
        takeScratch(sizeof(int64_t) * static_cast<size_t>(count > 0 ? count : 1), "Cannot get memory for the units."));
    if (!unitsOf(a, d, units))
        fail(Msg::unitsRange);
    return units;
}

bool unitsOf(const mxArray *a, int64_t d, int64_t *units)
{
    const int64_t count = static_cast<int64_t>(mxGetNumberOfElements(a));
    bool fine = true;
    visitElements(a, [&](const auto *data) {
        for (int64_t i = 0; i < count; ++i) {
            const double v = static_cast<double>(data[i]);
            // With d = 5, 5 becomes 4, while 0, 2.5, 6 and NaN clear fine, NaN because its
            // comparisons are false. From then on zeros are stored, so no value out of range
            // reaches the integer cast, which could be undefined.
            fine = fine && v >= 1 && v <= static_cast<double>(d) && v == std::floor(v);
            units[i] = fine ? static_cast<int64_t>(v) - 1 : 0;
        }
    });
    return fine;
}

namespace {

bool fullRealMatrix(const mxArray *a)
{
    return (mxIsNumeric(a) || mxIsLogical(a)) && !mxIsSparse(a) && !mxIsComplex(a) && mxGetNumberOfDimensions(a) == 2;
}

// Whether some sample holds a unit twice; seen (d bytes, all 0) is left as it came.
bool repeatsWithin(const SampleInput &in, unsigned char *seen)
{
    bool repeats = false;
    for (int64_t s = 0; s < in.samples && !repeats; ++s) {
        for (int64_t r = 0; r < in.size; ++r) {
            const int64_t unit = in.units[s + in.samples * r];
            repeats = repeats || seen[unit];
            seen[unit] = 1;
        }
        // Clears just the entries this sample set, so a sample costs its size and not d; it runs
        // after a repeat too.
        for (int64_t r = 0; r < in.size; ++r)
            seen[in.units[s + in.samples * r]] = 0;
    }
    return repeats;
}

// Whether every sample holds `certain` units with p = 1.
bool holdsTheCertain(const SampleInput &in, const double *p, int64_t certain)
{
    // Counting is enough because repeats are refused before this runs: a certain unit held twice
    // would otherwise stand in for a missing one.
    for (int64_t s = 0; s < in.samples; ++s) {
        int64_t held = 0;
        for (int64_t r = 0; r < in.size; ++r)
            held += p[in.units[s + in.samples * r]] == 1;
        if (held != certain)
            return false;
    }
    return true;
}

}  // namespace

SampleInput readSamples(const mxArray *a, const double *p, int64_t d, int64_t k)
{
    if (!fullRealMatrix(a))
        fail(Msg::samplesClass);
    if (static_cast<int64_t>(mxGetN(a)) != k)
        fail(Msg::samplesColumns);
    SampleInput in;
    in.samples = static_cast<int64_t>(mxGetM(a));
    in.size = k;
    const size_t count = static_cast<size_t>(in.samples * k);
    in.units = static_cast<int64_t *>(takeScratch(sizeof(int64_t) * (count > 0 ? count : 1), "Cannot get memory for the units."));
    if (!unitsOf(a, d, in.units))
        fail(Msg::unitsRange);
    int64_t certain = 0;
    for (int64_t i = 0; i < d; ++i)
        certain += p[i] == 1;
    unsigned char *seen = static_cast<unsigned char *>(takeScratch(static_cast<size_t>(d > 0 ? d : 1), "Cannot get memory for the units."));
    for (int64_t i = 0; i < d; ++i)
        seen[i] = 0;
    if (repeatsWithin(in, seen))
        fail(Msg::samplesRepeat);
    releaseScratch(seen);
    for (size_t i = 0; i < count; ++i)
        if (p[in.units[i]] == 0)
            fail(Msg::samplesImpossible);
    if (!holdsTheCertain(in, p, certain))
        fail(Msg::samplesCertain);
    return in;
}

ValueInput readValues(const mxArray *a, int64_t d, const SampleInput &samples)
{
    if (!fullRealMatrix(a))
        fail(Msg::yClass);
    ValueInput in;
    in.rows = static_cast<int64_t>(mxGetM(a));
    in.variables = static_cast<int64_t>(mxGetN(a));
    // With d = 10 and samples of 3 units, one sample allows 10 or 3 rows, two samples 10 alone.
    if (!(in.rows == d || (samples.samples == 1 && in.rows == samples.size)))
        fail(Msg::yRows);
    const size_t count = static_cast<size_t>(in.rows * in.variables);
    in.y = static_cast<double *>(takeScratch(sizeof(double) * (count > 0 ? count : 1), "Cannot get memory for y."));
    bool finite = true;
    visitElements(a, [&](const auto *data) {
        for (size_t i = 0; i < count; ++i) {
            in.y[i] = static_cast<double>(data[i]);
            finite = finite && std::isfinite(in.y[i]);
        }
    });
    if (!finite)
        fail(Msg::yFinite);
    return in;
}
