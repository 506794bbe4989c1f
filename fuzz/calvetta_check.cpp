/*
 * Works out from a call's own inputs what Calvetta must return, and reports a failure where the
 * result differs. checkCalvetta follows the order in which outcomes take precedence: wrong counts,
 * warnings, input faults, a refused conversion, then whatever error or success remains. The number
 * of items n is the row count of locations and is handed down to the helpers that size or read
 * items. On success, class and shape are checked before values are read; these are compared with
 * calvetta_model, or for many items by L against P alone.
 */
#include "calvetta_check.h"
#include "table_messages.h"

#include "calvetta_model.h"
#include "fuzz_arrays.h"
#include "field_warnings.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using standin::Message;

const char *const convertText = "Cannot get memory for a converted input.";

// The model is 7 n n: beyond this many items only L's relation to P is checked.
const size_t modelLimit = 300;

bool unreadable(const mxArray *a)
{
    return !(isNumericClass(mxGetClassID(a)) || mxIsLogical(a)) || mxIsSparse(a);
}

// The order of the tests is the order of the errors: a call with several faults must give the
// first one met here. Params and colors may hold more elements than needed, since the checks read
// just the first 2 and the first n.
std::optional<Message> inputError(const FuzzCall &call, size_t n)
{
    const mxArray *params = call.inputs[0].get(), *locations = call.inputs[1].get(), *colors = call.inputs[2].get();
    if (unreadable(params))
        return tableMessage(Msg::paramsClass);
    if (mxGetNumberOfElements(params) < 2)
        return tableMessage(Msg::paramsCount);
    if (unreadable(locations))
        return tableMessage(Msg::locationsClass);
    if (mxGetN(locations) == 0)
        return tableMessage(Msg::locationsColumns);
    if (unreadable(colors))
        return tableMessage(Msg::colorsClass);
    if (mxGetNumberOfElements(colors) < n)
        return tableMessage(Msg::colorsCount);
    return std::nullopt;
}

// Each input that is not double is converted into one scratch block, in
// input order; the cell index may take one more.
int conversions(const FuzzCall &call)
{
    int count = 0;
    for (const standin::Array &a : call.inputs)
        count += mxGetClassID(a.get()) != mxDOUBLE_CLASS;
    return count;
}

std::vector<double> firstDoubles(const mxArray *a, size_t count)
{
    std::vector<double> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = elementAsDouble(a, i);
    return v;
}

void checkValues(const FuzzCall &call, size_t n, const double *p, double l)
{
    if (n > modelLimit) {
        // The last comparison is bit for bit, so the logs are added one at a time from item 1 up;
        // another order could round differently and reject a right L.
        double logTotal = 0;
        for (size_t s = 0; s < n; ++s)
            logTotal += std::log(p[s]);
        return require(sameBits(l, std::exp(logTotal)), "L is not the product of P");
    }
    const std::vector<double> params = firstDoubles(call.inputs[0].get(), 2);
    const std::vector<double> locations = firstDoubles(call.inputs[1].get(), n);
    const std::vector<double> colors = firstDoubles(call.inputs[2].get(), n);
    std::vector<double> want(n);
    const double wantL = calvetta_model::likelihood(params[0], params[1], static_cast<int64_t>(n), locations.data(),
                                                    colors.data(), want.data());
    for (size_t s = 0; s < n; ++s)
        if (!sameBits(p[s], want[s]))
            fuzzFailure("P(" + std::to_string(s + 1) + ") is " + std::to_string(p[s]) + ", the model gives " +
                        std::to_string(want[s]));
    require(sameBits(l, wantL), "L differs from the model");
}

void checkSuccess(const FuzzCall &call, size_t n, const standin::CallResult &result)
{
    // A call that asks for no output still gets one, hence the floor of 1.
    require(result.outputs.size() == static_cast<size_t>(std::max(call.outputCount, 1)), "output count");
    const mxArray *l = result.outputs[0].get();
    require(l && mxGetClassID(l) == mxDOUBLE_CLASS && !mxIsComplex(l) && mxGetM(l) == 1 && mxGetN(l) == 1,
            "L: class or shape");
    require(result.scratchHeld == 0, "a successful call still holds scratch");
    if (n == 0)
        require(*mxGetPr(l) == 1, "L of no items is not 1");
    if (call.outputCount < 2)
        return;
    const mxArray *p = result.outputs[1].get();
    require(p && mxGetClassID(p) == mxDOUBLE_CLASS && !mxIsComplex(p) && mxGetM(p) == n && mxGetN(p) == 1,
            "P: class or shape");
    if (n > 0)
        checkValues(call, n, mxGetPr(p), *mxGetPr(l));
}

// Past the conversions only the cell index may refuse, and only the first
// time mxMalloc is asked after them.
void checkScratchFailure(const FuzzCall &call, const standin::CallResult &result)
{
    // With two inputs to convert, requests 1 and 2 belong to them and checkCalvetta has already
    // dealt with those, so a refused index is accepted at request 3 and at no other.
    const bool indexRefused = call.failingMalloc == conversions(call) + 1 && *result.error == tableMessage(Msg::noMemory, "Cannot get memory for the cell index.");
    if (!indexRefused)
        fuzzFailure("unexpected " + describe(result.error));
    require(result.outputs.empty(), "an error returned outputs");
}

}  // namespace

void checkCalvetta(const FuzzCall &call, const standin::CallResult &result)
{
    if (call.inputs.size() != 3 || call.outputCount > 2) {
        require(result.warnings.empty(), "Calvetta warned");
        return require(expectError(result, tableMessage(Msg::calvettaCall)));
    }
    const size_t n = mxGetM(call.inputs[1].get());
    // With no items the other inputs are not judged, so even a cell array as params passes. A
    // faulty call must not warn, but one that is refused memory later must still give the warnings
    // for locations.
    const bool checked = n == 0 || !inputError(call, n);
    require(result.warnings == (checked ? rowLocationsWarnings(call.inputs[1].get()) : std::vector<Message>{}), "Calvetta's warnings");
    if (n > 0) {
        if (const auto error = inputError(call, n))
            return require(expectError(result, *error));
        if (call.failingMalloc >= 1 && call.failingMalloc <= conversions(call))
            return require(expectError(result, tableMessage(Msg::noMemory, convertText)));
    }
    if (result.error)
        return checkScratchFailure(call, result);
    checkSuccess(call, n, result);
}
