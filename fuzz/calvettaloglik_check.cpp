#include "calvettaloglik_check.h"
#include "table_messages.h"

#include "calvetta_exact_model.h"
#include "calvetta_loglik_model.h"
#include "field_input_errors.h"
#include "fuzz_arrays.h"
#include "field_warnings.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using standin::Message;


// The model is 7 n n: beyond this many items only the shapes are checked.
const size_t modelLimit = 300;

const mxArray *input(const FuzzCall &call, int i) { return call.inputs[static_cast<size_t>(i)].get(); }

// The help's table of owned, one rule a row: where the rule is broken, its text.
struct Rule {
    bool (*broken)(const FuzzCall &call, size_t n);
    Msg message;
};

const Rule ownedRules[] = {
    {[](const FuzzCall &c, size_t) { return !mxIsLogical(input(c, 3)) || mxIsSparse(input(c, 3)); },
     Msg::ownedClass},
    {[](const FuzzCall &c, size_t n) { return mxGetNumberOfElements(input(c, 3)) != n; },
     Msg::ownedCount},
};

std::optional<Message> inputError(const FuzzCall &call, size_t n)
{
    if (const auto error = fieldInputError(call, n))
        return error;
    if (call.inputs.size() == 4)
        for (const Rule &rule : ownedRules)
            if (rule.broken(call, n))
                return tableMessage(rule.message);
    return std::nullopt;
}

// Scratch in order: a copy of each field input that is not double, the
// codes, the cell index; with no items none of them.
std::optional<Message> scratchError(const FuzzCall &call, size_t n)
{
    if (n == 0 || call.failingMalloc == 0)
        return std::nullopt;
    int copies = 0;
    for (int i = 0; i < 3; ++i)
        copies += mxGetClassID(input(call, i)) != mxDOUBLE_CLASS;
    const int k = call.failingMalloc;
    const char *text = k <= copies       ? "Cannot get memory for a converted input."
                       : k == copies + 1 ? "Cannot get memory for the count patterns."
                       : k == copies + 2 ? "Cannot get memory for the cell index."
                                         : nullptr;
    if (!text)
        return std::nullopt;
    return tableMessage(Msg::noMemory, text);
}

std::vector<double> firstDoubles(const mxArray *a, size_t count)
{
    std::vector<double> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = elementAsDouble(a, i);
    return v;
}

void requireNear(double actual, double expected, double tolerance, const char *what)
{
    if (std::isnan(expected) || std::isnan(actual))
        return require(std::isnan(expected) && std::isnan(actual), what);
    require(std::fabs(actual - expected) <= tolerance * (1 + std::fabs(expected)), what);
}

void checkValues(const FuzzCall &call, size_t n, const double *ll, const double *g, const double *h)
{
    const std::vector<double> params = firstDoubles(input(call, 0), 2);
    const std::vector<double> locations = firstDoubles(input(call, 1), n);
    const std::vector<double> colors = firstDoubles(input(call, 2), n);
    std::unique_ptr<bool[]> owned;
    if (call.inputs.size() == 4) {
        owned.reset(new bool[n]);
        for (size_t s = 0; s < n; ++s)
            owned[s] = elementAsDouble(input(call, 3), s) != 0;
    }
    const auto m = calvetta_loglik_model::logLik(params[0], params[1], static_cast<int64_t>(n), locations.data(),
                                                 colors.data(), owned.get());
    require(sameBits(*ll, m.ll), "ll differs from the model");
    const long double exact = calvetta_exact_model::logLik(params[0], params[1], static_cast<int64_t>(n),
                                                           locations.data(), colors.data(), owned.get());
    if (calvetta_exact_model::exactInRange(params[0], params[1], static_cast<int64_t>(n), exact))
        require(std::fabs(*ll - static_cast<double>(exact)) <=
                    calvetta_exact_model::logLikTolerance(params[0], params[1], static_cast<int64_t>(n), exact),
                "ll is not the exact sum of ln P, to its rounding");
    const double tolerance = 1e-12 * static_cast<double>((n + 1) * (n + 1));
    if (g) {
        requireNear(g[0], m.g[0], tolerance, "g(1) differs from the model");
        requireNear(g[1], m.g[1], tolerance, "g(2) differs from the model");
    }
    if (h) {
        requireNear(h[0], m.h[0][0], tolerance, "H(1, 1) differs from the model");
        requireNear(h[1], m.h[1][0], tolerance, "H(2, 1) differs from the model");
        requireNear(h[3], m.h[1][1], tolerance, "H(2, 2) differs from the model");
        require(sameBits(h[1], h[2]), "H is not symmetric");
    }
}

const double *outputData(const standin::CallResult &result, size_t k, size_t rows, size_t cols)
{
    if (k >= result.outputs.size())
        return nullptr;
    const mxArray *a = result.outputs[k].get();
    require(a && mxGetClassID(a) == mxDOUBLE_CLASS && !mxIsComplex(a) && mxGetM(a) == rows && mxGetN(a) == cols,
            "an output's class or shape");
    return mxGetPr(a);
}

void checkSuccess(const FuzzCall &call, size_t n, const standin::CallResult &result)
{
    require(result.outputs.size() == static_cast<size_t>(std::max(call.outputCount, 1)), "output count");
    require(result.scratchHeld == 0, "a successful call still holds scratch");
    const double *ll = outputData(result, 0, 1, 1), *g = outputData(result, 1, 2, 1), *h = outputData(result, 2, 2, 2);
    if (n == 0)
        return require(*ll == 0 && (!g || (g[0] == 0 && g[1] == 0)), "no items: ll or g not 0");
    if (n <= modelLimit)
        checkValues(call, n, ll, g, h);
}

}  // namespace

void checkCalvettaLogLik(const FuzzCall &call, const standin::CallResult &result)
{
    if (call.inputs.size() < 3 || call.inputs.size() > 4 || call.outputCount > 3) {
        require(result.warnings.empty(), "CalvettaLogLik warned");
        return require(expectError(result, tableMessage(Msg::logLikCall)));
    }
    const size_t n = mxGetM(input(call, 1));
    const auto badInput = inputError(call, n);
    require(result.warnings == (badInput ? std::vector<Message>{} : rowLocationsWarnings(input(call, 1))),
            "CalvettaLogLik's warnings");
    if (badInput)
        return require(expectError(result, *badInput));
    if (const auto error = scratchError(call, n))
        return require(expectError(result, *error));
    if (result.error)
        fuzzFailure("unexpected " + describe(result.error));
    checkSuccess(call, n, result);
}
