/*
 * Predicts the error, warnings or values of a CalvettaLogLik call and compares the result with
 * them. The checks follow the order in which a call can fail: its shape, its inputs and options,
 * then its scratch; only a call that passes all of these has its outputs read. Reading the options
 * fills a FieldOptions that decides how many parameters there are, which output is wanted and
 * which model to compare with. The default lattice is held to Calvetta's own models, any other to
 * the general lattice model, and large fields to their shapes alone.
 */
#include "calvettaloglik_check.h"
#include "table_messages.h"

#include "calvetta_exact_model.h"
#include "calvetta_loglik_model.h"
#include "calvetta_model.h"
#include "field_input_errors.h"
#include "field_option_rules.h"
#include "lattice_model.h"
#include "fuzz_arrays.h"
#include "field_warnings.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

using standin::Message;


// The model is 7 n n: beyond this many items only the shapes are checked.
const size_t modelLimit = 300;

// The index is not checked, so shapeRefused must have ruled out calls with fewer than three
// inputs.
const mxArray *input(const FuzzCall &call, int i) { return call.inputs[static_cast<size_t>(i)].get(); }

// The help's table of owned, one rule a row: where the rule is broken, its text.
struct Rule {
    // A plain function pointer, so a rule's lambda can capture nothing and gets all it needs from
    // the call and n.
    bool (*broken)(const FuzzCall &call, size_t n);
    Msg message;
};

// The first broken row decides the message, so the class is judged before the count. owned must be
// a full logical array with exactly one element an item.
const Rule ownedRules[] = {
    {[](const FuzzCall &c, size_t) { return !mxIsLogical(input(c, 3)) || mxIsSparse(input(c, 3)); },
     Msg::ownedClass},
    {[](const FuzzCall &c, size_t n) { return mxGetNumberOfElements(input(c, 3)) != n; },
     Msg::ownedCount},
};

// owned, where the fourth input is not an option's name.
bool ownedGiven(const FuzzCall &call) { return call.inputs.size() >= 4 && !mxIsChar(input(call, 3)); }

// The call's shape: 3 or more inputs, at most 3 outputs, and past owned only options.
bool shapeRefused(const FuzzCall &call)
{
    // When the fourth input is owned, the fifth must be an option's name. When the fourth is
    // itself a name, the options start there and the fifth is its value, of whatever class.
    return call.inputs.size() < 3 || call.outputCount > 3 ||
           (ownedGiven(call) && call.inputs.size() > 4 && !mxIsChar(input(call, 4)));
}

// Returns the first error in the order field inputs, owned, options, number of parameters. options
// may be relied on only when nothing is returned.
std::optional<Message> inputError(const FuzzCall &call, size_t n, FieldOptions *options)
{
    if (const auto error = fieldInputError(call, n))
        return error;
    if (ownedGiven(call))
        for (const Rule &rule : ownedRules)
            if (rule.broken(call, n))
                return tableMessage(rule.message);
    // Options start after owned if it is given, otherwise in its place.
    if (auto error = optionError(call, ownedGiven(call) ? 4 : 3, OptionSet::logLik, options))
        return error;
    // The number of parameters depends on the lattice the options choose, so this rule has to come
    // after them. It is waived when there are no items, and elements past the first k are not an
    // error here.
    const int k = options->lattice.parameters();
    if (n > 0 && mxGetNumberOfElements(input(call, 0)) < static_cast<size_t>(k))
        return tableMessage(Msg::paramsTerms, k);
    return std::nullopt;
}

// The one lattice that Calvetta's plain models and the scratch order below apply to.
bool isDefault(const lattice_model::Lattice &lattice) { return lattice.width == 4 && lattice.colors == 7 && !lattice.terms; }

// Scratch in order: a copy of each field input that is not double, the
// codes, the cell index; with no items none of them.
std::optional<Message> scratchError(const FuzzCall &call, size_t n, const FieldOptions &options)
{
    if (n == 0 || call.failingMalloc == 0 || !isDefault(options.lattice))
        return std::nullopt;
    int copies = 0;
    // Only params, locations and colors are counted. owned has passed its rule as logical and adds
    // no copy.
    for (int i = 0; i < 3; ++i)
        copies += mxGetClassID(input(call, i)) != mxDOUBLE_CLASS;
    // Allocations made for the options come first and are taken off. With a refusal at 3, one
    // option copy and one input that is not double, k is 2, just past the single copy, so the
    // count patterns are refused.
    const int k = call.failingMalloc - options.copies;
    const char *text = k <= copies       ? "Cannot get memory for a converted input."
                       : k == copies + 1 ? "Cannot get memory for the count patterns."
                       : k == copies + 2 ? "Cannot get memory for the cell index."
                                         : nullptr;
    // The refusal lies beyond the last of these allocations, so it foretells no error.
    if (!text)
        return std::nullopt;
    return tableMessage(Msg::noMemory, text);
}

// Reads in storage order, so for locations with several columns the first n elements are the first
// column. The array must hold at least count elements.
std::vector<double> firstDoubles(const mxArray *a, size_t count)
{
    std::vector<double> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = elementAsDouble(a, i);
    return v;
}

// The added 1 makes the tolerance absolute near zero and relative for large values: with 1e-12 and
// an expected 999, the difference may be 1e-9. NaN matches only NaN.
void requireNear(double actual, double expected, double tolerance, const char *what)
{
    if (std::isnan(expected) || std::isnan(actual))
        return require(std::isnan(expected) && std::isnan(actual), what);
    require(std::fabs(actual - expected) <= tolerance * (1 + std::fabs(expected)), what);
}

// For the default lattice with at least one item. ll is held to two models, g and H to one, and a
// null g or h means that output was not asked for.
void checkValues(const FuzzCall &call, size_t n, const double *ll, const double *g, const double *h)
{
    const std::vector<double> params = firstDoubles(input(call, 0), 2);
    const std::vector<double> locations = firstDoubles(input(call, 1), n);
    const std::vector<double> colors = firstDoubles(input(call, 2), n);
    // An array of bool rather than a vector<bool>, whose packed bits give no pointer to pass on.
    // It stays null when owned is not given.
    std::unique_ptr<bool[]> owned;
    if (ownedGiven(call)) {
        owned.reset(new bool[n]);
        for (size_t s = 0; s < n; ++s)
            owned[s] = elementAsDouble(input(call, 3), s) != 0;
    }
    const auto m = calvetta_loglik_model::logLik(params[0], params[1], static_cast<int64_t>(n), locations.data(),
                                                 colors.data(), owned.get());
    // ll must match this model to the last bit. The extended-precision sum that follows is a
    // second measure, applied only where that sum is in range.
    require(sameBits(*ll, m.ll), "ll differs from the model");
    const long double exact = calvetta_exact_model::logLik(params[0], params[1], static_cast<int64_t>(n),
                                                           locations.data(), colors.data(), owned.get());
    if (calvetta_exact_model::exactInRange(params[0], params[1], static_cast<int64_t>(n), exact))
        require(std::fabs(*ll - static_cast<double>(exact)) <=
                    calvetta_exact_model::logLikTolerance(params[0], params[1], static_cast<int64_t>(n), exact),
                "ll is not the exact sum of ln P, to its rounding");
    // Rounding allowance that grows with the square of the item count: 1e-10 for 9 items, about
    // 9e-8 at the limit of 300.
    const double tolerance = 1e-12 * static_cast<double>((n + 1) * (n + 1));
    if (g) {
        requireNear(g[0], m.g[0], tolerance, "g(1) differs from the model");
        requireNear(g[1], m.g[1], tolerance, "g(2) differs from the model");
    }
    if (h) {
        requireNear(h[0], m.h[0][0], tolerance, "H(1, 1) differs from the model");
        requireNear(h[1], m.h[1][0], tolerance, "H(2, 1) differs from the model");
        requireNear(h[3], m.h[1][1], tolerance, "H(2, 2) differs from the model");
        // H is stored by columns, so h[1] is H(2, 1) and h[2] is H(1, 2). They must agree by bits,
        // which also covers the element not compared with the model.
        require(sameBits(h[1], h[2]), "H is not symmetric");
    }
}

// Null stands for an output the call did not return. One that is there must have the right class
// and shape before its data is handed out.
const double *outputData(const standin::CallResult &result, size_t k, size_t rows, size_t cols)
{
    if (k >= result.outputs.size())
        return nullptr;
    const mxArray *a = result.outputs[k].get();
    require(a && mxGetClassID(a) == mxDOUBLE_CLASS && !mxIsComplex(a) && mxGetM(a) == rows && mxGetN(a) == cols,
            "an output's class or shape");
    return mxGetPr(a);
}

// Under any other model: ll bit for bit, g and H to rounding, or each
// item's P or ln P bit for bit, against the lattice's plain model.
void checkModel(const FuzzCall &call, size_t n, const FieldOptions &options, const double *first, const double *g,
                const double *h)
{
    const lattice_model::Lattice &lattice = options.lattice;
    const size_t k = static_cast<size_t>(lattice.parameters());
    // Exactly the lattice's number of parameters is read, which inputError has made sure is there.
    const lattice_model::Params theta{firstDoubles(input(call, 0), k)};
    const std::vector<double> locations = firstDoubles(input(call, 1), n), colors = firstDoubles(input(call, 2), n);
    const auto items = static_cast<int64_t>(n);
    // An output of 0 is ll, 1 is each item's P, and other values are taken as ln P.
    if (options.output != 0 && isDefault(lattice)) {
        // Calvetta's P, and its log, wherever that is a normal number.
        for (int64_t s = 0; s < items; ++s) {
            const double p = calvetta_model::plainProbability(theta.theta[0], theta.theta[1], items, locations.data(),
                                                              colors.data(), s);
            // NaN is tested first because it would fail both comparisons with DBL_MIN and the item
            // would go unchecked.
            if (std::isnan(p))
                require(std::isnan(first[s]), "an item of no colour has a P");
            else if (p >= DBL_MIN && options.output == 1)
                require(sameBits(first[s], p), "an item's P is not Calvetta's");
            else if (p >= DBL_MIN)
                requireNear(first[s], std::log(p), 1e-13, "an item's ln P is not log of Calvetta's P");
        }
        return;
    }
    if (options.output != 0) {
        for (int64_t s = 0; s < items; ++s) {
            const lattice_model::ItemTerms t = lattice_model::item(lattice, theta, items, locations.data(), colors.data(), s);
            // Both P and its log come from the same terms of the model, so each can be compared by
            // bits without taking a log here.
            require(sameBits(first[s], options.output == 1 ? t.p : t.logP), "an item's P or ln P differs from the model");
        }
        return;
    }
    // owned is read only for the sum, as the checks on single items above do not use it.
    std::unique_ptr<bool[]> owned;
    if (ownedGiven(call)) {
        owned.reset(new bool[n]);
        for (size_t s = 0; s < n; ++s)
            owned[s] = elementAsDouble(input(call, 3), s) != 0;
    }
    const lattice_model::Result m = lattice_model::logLik(lattice, theta, items, locations.data(), colors.data(), owned.get());
    require(sameBits(*first, m.ll), "ll differs from the lattice's model");
    const double tolerance = 1e-12 * static_cast<double>((n + 1) * (n + 1));
    for (size_t i = 0; i < k; ++i) {
        if (g)
            requireNear(g[i], m.g[i], tolerance, "g differs from the lattice's model");
        // The test of h sits in the loop's condition, so the inner loop is skipped when H was not
        // asked for. Both matrices are indexed by columns.
        for (size_t j = 0; h && j < k; ++j)
            requireNear(h[i + k * j], m.h[i + k * j], tolerance, "H differs from the lattice's model");
    }
}

void checkSuccess(const FuzzCall &call, size_t n, const FieldOptions &options, const standin::CallResult &result)
{
    require(result.outputs.size() == static_cast<size_t>(std::max(call.outputCount, 1)), "output count");
    require(result.scratchHeld == 0, "a successful call still holds scratch");
    const size_t k = static_cast<size_t>(options.lattice.parameters());
    // ll is a single number, while P or ln P has one row for each item.
    const double *first = options.output == 0 ? outputData(result, 0, 1, 1) : outputData(result, 0, n, 1);
    const double *g = outputData(result, 1, k, 1), *h = outputData(result, 2, k, k);
    // This must return before any model runs: without items the parameters may be fewer than the
    // lattice needs, and reading them would run past the array.
    if (n == 0)
        return require((options.output != 0 || *first == 0) && (!g || std::all_of(g, g + k, [](double x) { return x == 0; })),
                       "no items: ll or g not 0");
    // Shapes have been checked by outputData at this point, so a large field skips only the slow
    // comparison of values.
    if (n > modelLimit)
        return;
    if (isDefault(options.lattice) && options.output == 0)
        checkValues(call, n, first, g, h);
    else
        checkModel(call, n, options, first, g, h);
}

}  // namespace

void checkCalvettaLogLik(const FuzzCall &call, const standin::CallResult &result)
{
    // Comes first so that it holds for refused calls as well as successful ones.
    require(result.textsHeld == 0, "an option's text left for a host that never reclaims it");
    if (shapeRefused(call)) {
        require(result.warnings.empty(), "CalvettaLogLik warned");
        return require(expectError(result, tableMessage(Msg::logLikCall)));
    }
    // Reading the second input is possible only now that the shape has been accepted. An item is a
    // row of locations.
    const size_t n = mxGetM(input(call, 1));
    FieldOptions options;
    const auto badInput = inputError(call, n, &options);
    // A call with bad input must not warn. Any other must give exactly the warnings its locations
    // call for, even if it then fails for want of memory.
    require(result.warnings == (badInput ? std::vector<Message>{} : rowLocationsWarnings(input(call, 1))),
            "CalvettaLogLik's warnings");
    if (badInput)
        return require(sameOptionError(result.error, *badInput), ("expected " + describe(badInput) + ", got " +
                                                                  describe(result.error)).c_str());
    // Comes after the input rules because the predicted allocation depends on the options, and bad
    // input is reported ahead of a refused allocation.
    if (const auto error = scratchError(call, n, options))
        return require(expectError(result, *error));
    // Elsewhere the lattice's kernels take their scratch in an order of their own.
    if (result.error && call.failingMalloc != 0 && result.error->id == messageRow(Msg::noMemory).id)
        return;
    // Every foreseen error has returned, so whatever is left is a failure, and the outputs are
    // read only after this.
    if (result.error)
        fuzzFailure("unexpected " + describe(result.error));
    checkSuccess(call, n, options, result);
}
