#include "calvettasample_check.h"
#include "table_messages.h"

#include "calvetta_sample_model.h"
#include "field_input_errors.h"
#include "fuzz_arrays.h"
#include "field_warnings.h"
#include "fuzz_check.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using standin::Message;


// The model is 7 n n a sweep: beyond these only the shapes and ranges are checked.
const size_t modelItems = 60;
const double modelSweeps = 4;

const mxArray *input(const FuzzCall &call, int i) { return call.inputs[static_cast<size_t>(i)].get(); }

bool realNumericScalar(const mxArray *a)
{
    return isNumericClass(mxGetClassID(a)) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == 1;
}

// A whole number from 0 to most (the 64-bit integer classes: from 0).
bool wholeUpTo(const mxArray *a, double most)
{
    const double v = elementAsDouble(a, 0);
    if (mxGetClassID(a) == mxUINT64_CLASS || mxGetClassID(a) == mxINT64_CLASS)
        return v >= 0;
    return v >= 0 && v <= most && std::floor(v) == v;
}

std::optional<Message> ownError(const FuzzCall &call, size_t n)
{
    if (n > 0) {
        const double bv = elementAsDouble(input(call, 0), 0), bh = elementAsDouble(input(call, 0), 1);
        if (!std::isfinite(bv) || !std::isfinite(bh))
            return tableMessage(Msg::weightsFinite);
    }
    if (!realNumericScalar(input(call, 3)))
        return tableMessage(Msg::sweepsScalar);
    if (!wholeUpTo(input(call, 3), 0x1p63))
        return tableMessage(Msg::sweepsWhole);
    if (!realNumericScalar(input(call, 4)))
        return tableMessage(Msg::sampleSeedScalar);
    if (!wholeUpTo(input(call, 4), 0x1p53))
        return tableMessage(Msg::sampleSeedWhole);
    return std::nullopt;
}

// Scratch in order, only where colors are drawn: a copy of each field
// input that is not double, the drawn colors, the sites' eight arrays,
// the classes' three, the counts.
std::optional<Message> scratchError(const FuzzCall &call, size_t n)
{
    if (n == 0 || call.failingMalloc == 0 || elementAsDouble(input(call, 3), 0) == 0)
        return std::nullopt;
    int copies = 0;
    for (int i = 0; i < 3; ++i)
        copies += mxGetClassID(input(call, i)) != mxDOUBLE_CLASS;
    const int k = call.failingMalloc - copies;
    const char *text = k <= 0   ? "Cannot get memory for a converted input."
                       : k == 1 ? "Cannot get memory for the drawn colors."
                       : k <= 9 ? "Cannot get memory for the sampler's sites."
                       : k <= 12 ? "Cannot get memory for the sampler's update classes."
                       : k == 13 ? "Cannot get memory for the sampler's counts."
                                 : nullptr;
    if (!text)
        return std::nullopt;
    return tableMessage(Msg::noMemory, text);
}

bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void checkDrawn(const FuzzCall &call, size_t n, const mxArray *colors)
{
    const mxArray *colors0 = input(call, 2);
    const double sweeps = elementAsDouble(input(call, 3), 0);
    std::vector<double> drawn(n);
    for (size_t s = 0; s < n; ++s) {
        drawn[s] = elementAsDouble(colors, s);
        if (sweeps == 0)
            require(sameValue(drawn[s], elementAsDouble(colors0, s)), "no sweeps, yet a color changed");
        else
            require(drawn[s] >= 1 && drawn[s] <= 7 && std::floor(drawn[s]) == drawn[s], "a drawn color not 1..7");
    }
    if (sweeps == 0 || n > modelItems || sweeps > modelSweeps)
        return;
    std::vector<double> locations(n), start(n);
    for (size_t s = 0; s < n; ++s) {
        locations[s] = elementAsDouble(input(call, 1), s);
        start[s] = elementAsDouble(colors0, s);
    }
    const std::vector<double> want = calvetta_sample_model::sample(
        elementAsDouble(input(call, 0), 0), elementAsDouble(input(call, 0), 1), static_cast<int64_t>(n),
        locations.data(), start.data(), static_cast<uint64_t>(sweeps), static_cast<uint64_t>(sweeps));
    require(drawn == want, "colors differ from the model");
}

void checkSuccess(const FuzzCall &call, size_t n, const standin::CallResult &result)
{
    require(result.outputs.size() == 1, "output count");
    require(result.scratchHeld == 0, "a successful call still holds scratch");
    const mxArray *colors = result.outputs[0].get(), *colors0 = input(call, 2);
    require(standin::dimensions(colors) == standin::dimensions(colors0), "colors is not colors0's shape");
    if (n == 0)
        return require(mxGetClassID(colors) == mxGetClassID(colors0), "no items: colors is not colors0");
    const mxClassID want = mxIsLogical(colors0) ? mxDOUBLE_CLASS : mxGetClassID(colors0);
    require(mxGetClassID(colors) == want && !mxIsComplex(colors), "colors is not of colors0's class, real");
    for (size_t i = n; i < mxGetNumberOfElements(colors0); ++i)
        require(sameValue(elementAsDouble(colors, i), elementAsDouble(colors0, i)), "an element past the items changed");
    checkDrawn(call, n, colors);
}

}  // namespace

FuzzCall samplerCall(FuzzCall call)
{
    if (call.inputs.size() == 4)
        call.inputs.push_back(call.inputs[3]);
    return call;
}

bool tooLong(const FuzzCall &call)
{
    // A seed the check refuses ends the call before any sweep.
    if (call.inputs.size() != 5 || !realNumericScalar(input(call, 3)) || !wholeUpTo(input(call, 4), 0x1p53))
        return false;
    const double sweeps = elementAsDouble(input(call, 3), 0);
    return sweeps * static_cast<double>(mxGetM(input(call, 1)) + 1) > 50000;
}

namespace {

// The first error the help's table gives the call, in its order; none for a call that succeeds.
std::optional<Message> expectedError(const FuzzCall &call)
{
    if (call.inputs.size() != 5 || call.outputCount > 1)
        return tableMessage(Msg::sampleCall);
    const size_t n = mxGetM(input(call, 1));
    if (auto error = fieldInputError(call, n))
        return error;
    if (auto error = ownError(call, n))
        return error;
    return scratchError(call, n);
}

}  // namespace

void checkCalvettaSample(const FuzzCall &call, const standin::CallResult &result)
{
    const std::optional<Message> error = expectedError(call);
    // The warning comes once every input passes, before anything is taken.
    const bool passed = !error || error->text.rfind("Cannot get memory", 0) == 0;
    require(result.warnings == (passed ? rowLocationsWarnings(input(call, 1)) : std::vector<Message>{}),
            "CalvettaSample's warnings");
    if (error || result.error)
        return require(expectError(result, error.value_or(Message{"none", "no error"})));
    checkSuccess(call, mxGetM(input(call, 1)), result);
}
