/*
 * Works out from a decoded call alone which error, warnings and colors it must give, and holds the
 * result to them. expectedError tries the rules in a fixed order and the first that fails wins; on
 * the way it fills the options that the later rules and checkSuccess rely on. A call with no
 * expected error goes on to class and shape, then to checkDrawn, which compares with a model when
 * the call is small. The order matters: the helpers read inputs by position without a bounds
 * check, so the input count has to be tested first.
 */
#include "calvettasample_check.h"
#include "table_messages.h"

#include "calvetta_sample_model.h"
#include "field_input_errors.h"
#include "field_option_rules.h"
#include "lattice_sample_model.h"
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
// At both limits the model costs 7 * 60 * 60 * 4, about 100,000 steps. It is a double because
// sweeps is compared as one.
const double modelSweeps = 4;

// There is no range check: the caller must know that input i exists. The array stays owned by the
// call.
const mxArray *input(const FuzzCall &call, int i) { return call.inputs[static_cast<size_t>(i)].get(); }

bool realNumericScalar(const mxArray *a)
{
    return isNumericClass(mxGetClassID(a)) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == 1;
}

// A whole number from 0 to most (the 64-bit integer classes: from 0).
bool wholeUpTo(const mxArray *a, double most)
{
    // Has to come first, since element 0 is read next and an empty array has none.
    if (!realNumericScalar(a))
        return false;
    const double v = elementAsDouble(a, 0);
    // These classes hold whole numbers only, and their double may be rounded, so just the sign is
    // tested and most is ignored: a uint64 seed of 2^60 passes although most is 2^53.
    if (mxGetClassID(a) == mxUINT64_CLASS || mxGetClassID(a) == mxINT64_CLASS)
        return v >= 0;
    // NaN fails the first comparison and Inf the second, so neither reaches floor.
    return v >= 0 && v <= most && std::floor(v) == v;
}

std::optional<Message> ownError(const FuzzCall &call, size_t n)
{
    // With no items the weights are not looked at, so params may even be a cell, as in the
    // no_items seed. Otherwise fieldInputError must have passed before two elements are read here.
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

// A whole number's value, read exactly in the 64-bit classes.
uint64_t wholeValue(const mxArray *a)
{
    // Going through double would turn 2^53 + 1 into 2^53 and so give the model another seed.
    // Reading an int64 as uint64 is right only because wholeUpTo has refused negatives.
    if (mxGetClassID(a) == mxUINT64_CLASS || mxGetClassID(a) == mxINT64_CLASS)
        return *static_cast<const uint64_t *>(mxGetData(a));
    return static_cast<uint64_t>(elementAsDouble(a, 0));
}

// Decides both which model checkDrawn may use and whether scratchError can tell the order of the
// scratch.
bool isDefault(const lattice_model::Lattice &lattice) { return lattice.width == 4 && lattice.colors == 7 && !lattice.terms; }

// With the options read: params as long as the model needs, each alpha finite or -Inf.
std::optional<Message> modelError(const FuzzCall &call, size_t n, const FieldOptions &options)
{
    const int k = options.lattice.parameters();
    if (n == 0)
        return std::nullopt;
    if (mxGetNumberOfElements(input(call, 0)) < static_cast<size_t>(k))
        return tableMessage(Msg::paramsTerms, k);
    // Starts at 2 because elements 0 and 1 are the weights, which ownError has already required to
    // be finite. NaN and +Inf are refused here, -Inf passes.
    for (int i = 2; i < k; ++i) {
        const double a = elementAsDouble(input(call, 0), static_cast<size_t>(i));
        if (!std::isfinite(a) && a != -INFINITY)
            return tableMessage(Msg::alphasSample);
    }
    return std::nullopt;
}

// Scratch in order, only where colors are drawn: a copy of each field
// input that is not double, the drawn colors, the sites' eight arrays,
// the classes' three, the counts. The lattice's kernels take theirs in an
// order of their own.
std::optional<Message> scratchError(const FuzzCall &call, size_t n, const FieldOptions &options)
{
    if (n == 0 || call.failingMalloc == 0 || elementAsDouble(input(call, 3), 0) == 0 || !isDefault(options.lattice))
        return std::nullopt;
    int copies = 0;
    for (int i = 0; i < 3; ++i)
        copies += mxGetClassID(input(call, i)) != mxDOUBLE_CLASS;
    // What is left after the options' and inputs' copies numbers the sampler's own requests. A
    // failure at request 2 with two converted inputs gives k = 0, a converted input; at request 4
    // with none it gives k = 4, one of the eight site arrays at 2 to 9.
    const int k = call.failingMalloc - options.copies - copies;
    const char *text = k <= 0   ? "Cannot get memory for a converted input."
                       : k == 1 ? "Cannot get memory for the drawn colors."
                       : k <= 9 ? "Cannot get memory for the sampler's sites."
                       : k <= 12 ? "Cannot get memory for the sampler's update classes."
                       : k == 13 ? "Cannot get memory for the sampler's counts."
                                 : nullptr;
    // Past the thirteenth request no failure is predicted, and the call is expected to succeed.
    if (!text)
        return std::nullopt;
    return tableMessage(Msg::noMemory, text);
}

// Plain == would report a NaN that was copied through unchanged as a difference.
bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void checkDrawn(const FuzzCall &call, size_t n, const FieldOptions &options, const mxArray *colors)
{
    const mxArray *colors0 = input(call, 2);
    const double sweeps = elementAsDouble(input(call, 3), 0);
    std::vector<double> drawn(n);
    for (size_t s = 0; s < n; ++s) {
        drawn[s] = elementAsDouble(colors, s);
        if (sweeps == 0)
            require(sameValue(drawn[s], elementAsDouble(colors0, s)), "no sweeps, yet a color changed");
        else
            require(drawn[s] >= 1 && drawn[s] <= options.lattice.colors && std::floor(drawn[s]) == drawn[s],
                    "a drawn color not 1..q");
    }
    // The range check above has run for every item by now, so a large call is still tested that
    // far.
    if (sweeps == 0 || n > modelItems || sweeps > modelSweeps)
        return;
    std::vector<double> locations(n), start(n);
    for (size_t s = 0; s < n; ++s) {
        locations[s] = elementAsDouble(input(call, 1), s);
        start[s] = elementAsDouble(colors0, s);
    }
    const uint64_t seed = wholeValue(input(call, 4));
    // The plain model takes neither a grid nor a first sweep, so it serves only the default
    // lattice starting at sweep 0; other calls go to the lattice's model.
    if (isDefault(options.lattice) && options.firstSweep == 0) {
        const std::vector<double> want =
            calvetta_sample_model::sample(elementAsDouble(input(call, 0), 0), elementAsDouble(input(call, 0), 1),
                                          static_cast<int64_t>(n), locations.data(), start.data(),
                                          static_cast<uint64_t>(sweeps), seed);
        return require(drawn == want, "colors differ from the model");
    }
    // Only the params the model uses are copied, as modelError lets a longer array through.
    std::vector<double> theta(static_cast<size_t>(options.lattice.parameters()));
    for (size_t i = 0; i < theta.size(); ++i)
        theta[i] = elementAsDouble(input(call, 0), i);
    const std::vector<double> want =
        lattice_sample_model::sample(options.lattice, {theta}, static_cast<int64_t>(n), locations.data(), start.data(),
                                     static_cast<uint64_t>(sweeps), seed, options.firstSweep);
    require(drawn == want, "colors differ from the lattice's model");
}

void checkSuccess(const FuzzCall &call, size_t n, const FieldOptions &options, const standin::CallResult &result)
{
    require(result.outputs.size() == 1, "output count");
    require(result.scratchHeld == 0, "a successful call still holds scratch");
    const mxArray *colors = result.outputs[0].get(), *colors0 = input(call, 2);
    require(standin::dimensions(colors) == standin::dimensions(colors0), "colors is not colors0's shape");
    // Without items the class must stay even when it is logical, unlike below, where logical
    // colors come back as double.
    if (n == 0)
        return require(mxGetClassID(colors) == mxGetClassID(colors0), "no items: colors is not colors0");
    const mxClassID want = mxIsLogical(colors0) ? mxDOUBLE_CLASS : mxGetClassID(colors0);
    require(mxGetClassID(colors) == want && !mxIsComplex(colors), "colors is not of colors0's class, real");
    // colors0 may have more elements than there are items: four items with a 2-by-3 matrix leave
    // elements 4 and 5 to come back as they were.
    for (size_t i = n; i < mxGetNumberOfElements(colors0); ++i)
        require(sameValue(elementAsDouble(colors, i), elementAsDouble(colors0, i)), "an element past the items changed");
    checkDrawn(call, n, options, colors);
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
    if (call.inputs.size() < 5 || !realNumericScalar(input(call, 3)) || !wholeUpTo(input(call, 4), 0x1p53))
        return false;
    const double sweeps = elementAsDouble(input(call, 3), 0);
    // The added 1 keeps a bound on sweeps when there are no items. With 300 items, 166 sweeps give
    // 49,966 and run, while 167 give 50,267 and are skipped.
    return sweeps * static_cast<double>(mxGetM(input(call, 1)) + 1) > 50000;
}

namespace {

// The first error the help's table gives the call, in its order; none for a call that succeeds.
std::optional<Message> expectedError(const FuzzCall &call, FieldOptions *options)
{
    // The count is tested ahead of the sixth input's class, so input 5 is read only if it exists;
    // every later rule may then read inputs 0 to 4.
    if (call.inputs.size() < 5 || call.outputCount > 1 || (call.inputs.size() > 5 && !mxIsChar(input(call, 5))))
        return tableMessage(Msg::sampleCall);
    const size_t n = mxGetM(input(call, 1));
    if (auto error = fieldInputError(call, n))
        return error;
    if (auto error = ownError(call, n))
        return error;
    if (auto error = optionError(call, 5, OptionSet::sample, options))
        return error;
    if (auto error = modelError(call, n, *options))
        return error;
    return scratchError(call, n, *options);
}

}  // namespace

void checkCalvettaSample(const FuzzCall &call, const standin::CallResult &result)
{
    require(result.textsHeld == 0, "an option's text left for a host that never reclaims it");
    FieldOptions options;
    const std::optional<Message> error = expectedError(call, &options);
    // The warning comes once every input passes, before anything is taken.
    const bool passed = !error || (error->text.rfind("Cannot get memory", 0) == 0 &&
                                   !(*error == tableMessage(Msg::noMemory, "Cannot get memory for an option name.")));
    // Only the branch chosen is evaluated, so input 1 is not touched for a call refused for having
    // too few inputs.
    require(result.warnings == (passed ? rowLocationsWarnings(input(call, 1)) : std::vector<Message>{}),
            "CalvettaSample's warnings");
    if (error)
        return require(sameOptionError(result.error, *error),
                       ("expected " + describe(error) + ", got " + describe(result.error)).c_str());
    // A refusal scratchError does not predict, such as one on another grid than the default, is
    // accepted if a failure was asked for and the error is a NoMemory one.
    if (result.error && call.failingMalloc != 0 && result.error->id == messageRow(Msg::noMemory).id)
        return;
    if (result.error)
        return require(expectError(result, Message{"none", "no error"}));
    checkSuccess(call, mxGetM(input(call, 1)), options, result);
}
