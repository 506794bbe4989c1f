/*
 * Judges the result of a fit without repeating the fit. checkCalvettaFit first reads the options
 * by the same rules the call must follow; an error then has to be a documented one, and an option
 * error has to be the first those rules give. A success has its inputs, warnings and output shapes
 * checked, and infoOf turns the info struct into the Info that the later checks share. The stop
 * reason in it decides which numbers mean anything. For few enough items the log likelihood is
 * then compared with independent models: the exact and plain ones for the default lattice,
 * lattice_model for others.
 */
#include "calvettafit_check.h"
#include "table_messages.h"

#include "calvetta_exact_model.h"
#include "calvetta_loglik_model.h"
#include "field_option_rules.h"
#include "fuzz_arrays.h"
#include "lattice_model.h"
#include "field_warnings.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace {

using standin::Message;

// The model is 7 n n: beyond this many items only the shapes are checked.
const size_t modelLimit = 200;

// Whole messages are compared, identifier and text, so a change of wording in the table's
// arguments must be made here too. Messages that carry a number or a caller's option name are
// matched in documentedError instead.
const Message documented[] = {
    tableMessage(Msg::fitCall),
    tableMessage(Msg::startClass),
    tableMessage(Msg::startCount),
    tableMessage(Msg::startFinite),
    tableMessage(Msg::locationsClass),
    tableMessage(Msg::locationsColumns),
    tableMessage(Msg::colorsClass),
    tableMessage(Msg::colorsCount),
    tableMessage(Msg::fitColors),
    tableMessage(Msg::optionPairs),
    tableMessage(Msg::optionName),
    tableMessage(Msg::optionValue, "Tolerance", "a positive finite scalar"),
    tableMessage(Msg::optionValue, "MaxIterations", "a whole number from 0 to 1e6"),
    tableMessage(Msg::optionValue, "Bootstrap", "a whole number from 0 to 1e6"),
    tableMessage(Msg::optionValue, "BurnIn", "a whole number from 0 to 1e9"),
    tableMessage(Msg::optionValue, "Seed", TESSALY_SEED_RULE),
    tableMessage(Msg::optionValue, "Level", "a scalar between 0 and 1"),
    tableMessage(Msg::optionValue, "Width", "a whole number from 1 to 2^31 - 1"),
    tableMessage(Msg::optionValue, "ColorCount", "a whole number from 2 to 16"),
    tableMessage(Msg::optionValue, "ColorTerms", "true or false"),
    tableMessage(Msg::optionValue, "Sandwich", "true or false"),
    tableMessage(Msg::optionValue, "Display", "'off' or 'iter'"),
    tableMessage(Msg::startAlphas),
    tableMessage(Msg::fitReference),
    tableMessage(Msg::noMemory, "Cannot get memory for an option name."),
    tableMessage(Msg::noMemory, "Cannot get memory for a converted input."),
    tableMessage(Msg::noMemory, "Cannot get memory for the count patterns."),
    tableMessage(Msg::noMemory, "Cannot get memory for the cell index."),
    tableMessage(Msg::noMemory, "Cannot get memory for the bootstrap fields."),
    tableMessage(Msg::noMemory, "Cannot get memory for the sampler's sites."),
    tableMessage(Msg::noMemory, "Cannot get memory for the sampler's update classes."),
    tableMessage(Msg::noMemory, "Cannot get memory for the sampler's counts."),
    tableMessage(Msg::noMemory, "Cannot get memory for the cluster update."),
};

bool documentedError(const Message &m)
{
    for (const Message &row : documented)
        if (m == row)
            return true;
    // One loop serves two messages: k runs over 3..17 for startTerms, and k - 1 over 2..16, the
    // range of ColorCount, for fitLatticeColors.
    for (int k = 3; k <= 17; ++k)
        if (m == tableMessage(Msg::startTerms, k) || m == tableMessage(Msg::fitLatticeColors, k - 1))
            return true;
    // Any name in the place of the table's %s.
    const std::string format = messageRow(Msg::unknownOption).text;
    // The format is cut at its %s into the text before and after the name. The length test below
    // has to precede the comparison of the ending: it keeps the two parts from overlapping in a
    // short message, and m.text.size() - options.size() from wrapping round.
    const std::string unknown = format.substr(0, format.find("%s")), options = format.substr(format.find("%s") + 2);
    return m.id == messageRow(Msg::unknownOption).id && m.text.compare(0, unknown.size(), unknown) == 0 &&
           m.text.size() >= unknown.size() + options.size() &&
           m.text.compare(m.text.size() - options.size(), options.size(), options) == 0;
}

const mxArray *input(const FuzzCall &call, size_t i) { return call.inputs[i].get(); }

bool readable(const mxArray *a) { return (isNumericClass(mxGetClassID(a)) || mxIsLogical(a)) && !mxIsSparse(a); }

// A third input that is text is the first option name, not params0. So the options start at input
// 2 without a start and at input 3 with one, counted from 0.
bool startGiven(const FuzzCall &call) { return call.inputs.size() >= 3 && !mxIsChar(input(call, 2)); }

// The lattice that the two-weight Calvetta models describe; any other width, colour count or
// colour terms must go to lattice_model.
bool isDefault(const lattice_model::Lattice &lattice) { return lattice.width == 4 && lattice.colors == 7 && !lattice.terms; }

// What a successful call must have been given.
void requirePreconditions(const FuzzCall &call, size_t n, const FieldOptions &options)
{
    require(call.inputs.size() >= 2 && call.outputCount <= 3, "a call of the wrong counts succeeded");
    if (startGiven(call)) {
        const mxArray *p = input(call, 2);
        const size_t k = static_cast<size_t>(options.lattice.parameters());
        // More elements than the model has parameters are allowed, and just the first k have to be
        // finite. This is checked before the return for no items, because a bad params0 is an
        // error even when there is nothing to fit.
        require(readable(p) && mxGetNumberOfElements(p) >= k, "a bad params0 was taken");
        for (size_t i = 0; i < k; ++i)
            require(std::isfinite(elementAsDouble(p, i)), "a params0 not finite was taken");
    }
    if (n == 0)
        return;
    const mxArray *locations = input(call, 0), *colors = input(call, 1);
    require(readable(locations) && mxGetN(locations) > 0 && readable(colors) && mxGetNumberOfElements(colors) >= n,
            "unreadable locations or colors were taken");
    for (size_t s = 0; s < n; ++s) {
        // The range is tested after rounding, so a colour that is not whole is accepted if it
        // rounds into 1..q.
        const int64_t c = calvetta_model::rounded(elementAsDouble(colors, s));
        require(c >= 1 && c <= options.lattice.colors, "a colour outside 1..q was fitted");
    }
}

// Class and shape are required before the copy, which takes rows * cols elements straight from the
// data and would otherwise read past a smaller array. The result keeps the column order of the
// array.
std::vector<double> doublesOf(const mxArray *a, size_t rows, size_t cols, const char *what)
{
    require(a && mxGetClassID(a) == mxDOUBLE_CLASS && mxGetM(a) == rows && mxGetN(a) == cols, what);
    return std::vector<double>(mxGetPr(a), mxGetPr(a) + rows * cols);
}

// Direction and identified have one entry per parameter, absent one per colour. The flags are held
// as doubles and tested against 0.
struct Info {
    bool converged;
    std::string stop;
    std::vector<double> direction, identified, absent;
};

Info infoOf(const mxArray *info, const std::vector<double> &params, const std::vector<double> &se,
            const FieldOptions &options)
{
    const size_t k = params.size();
    require(info && mxIsStruct(info) && mxGetNumberOfElements(info) == 1, "info is not a struct");
    const mxArray *converged = mxGetField(info, 0, "converged"), *stop = mxGetField(info, 0, "stop");
    require(converged && mxIsLogical(converged) && stop, "info.converged or info.stop");
    // A stop that is not text becomes an empty string, which is none of the reasons listed below,
    // so it fails there.
    Info i{elementAsDouble(converged, 0) != 0, standin::textOf(stop).value_or(""),
           doublesOf(mxGetField(info, 0, "direction"), 1, k, "info.direction"),
           standin::asDoubles(mxGetField(info, 0, "identified")), standin::asDoubles(mxGetField(info, 0, "absent"))};
    const char *stops[] = {"converged", "iteration limit", "stalled", "maximum at infinity", "unidentified"};
    require(std::find(std::begin(stops), std::end(stops), i.stop) != std::end(stops), "info.stop is no reason");
    require(i.converged == (i.stop == "converged"), "converged disagrees with stop");
    require(i.identified.size() == k, "info.identified");
    require(i.absent.size() == static_cast<size_t>(options.lattice.colors), "info.absent");
    doublesOf(mxGetField(info, 0, "gradient"), k, 1, "info.gradient");
    doublesOf(mxGetField(info, 0, "covariance"), k, k, "info.covariance");
    for (size_t j = 0; j < k; ++j) {
        // Parameters 0 and 1 are the two weights; from 2 on they are the alphas of colours 2, 3
        // and so on. So j = 2 looks up absent[1], the flag of colour 2, and colour 1 has no alpha.
        const bool absent = j >= 2 && i.absent[j - 1] != 0;
        require(!absent || options.lattice.terms, "a colour absent without colour terms");
        // The order of the cases matters. An absent colour is at -Inf whatever the stop reason, so
        // it comes first. At a maximum at infinity a parameter must be infinite exactly where the
        // direction is not 0; a NaN beside a direction of 0 passes, as it is not infinite. The
        // rule for unidentified weights applies to the remaining stops.
        if (absent)
            require(params[j] == -INFINITY && std::isnan(se[j]) && i.identified[j] == 0,
                    "an absent colour's alpha is not -Inf, its se NaN");
        else if (i.stop == "maximum at infinity")
            require(std::isinf(params[j]) == (i.direction[j] != 0), "params off the direction to infinity");
        else if (i.identified[j] == 0)
            require(std::isnan(params[j]) && se[j] == INFINITY, "an unidentified weight is not NaN, se Inf");
        else if (i.converged)
            require(std::isfinite(params[j]), "a converged weight is not finite");
    }
    return i;
}

bool warned(const std::vector<Message> &warnings, const char *id)
{
    return std::any_of(warnings.begin(), warnings.end(), [&](const Message &m) { return m.id == id; });
}

// se of a converged fit: the naive one > 0; the bootstrap's > 0 (Inf only
// where a replicate is at infinity in that weight), or NaN, interval too,
// with the warning that says its replicates were too few or all one; a
// bootstrap interval ordered and within the replicates.
void checkErrors(const mxArray *info, const Info &fit, const std::vector<double> &se, const std::vector<Message> &warnings)
{
    const size_t parameters = se.size();
    const mxArray *table = mxGetField(info, 0, "replicates");
    require(table && mxGetClassID(table) == mxDOUBLE_CLASS && mxGetN(table) == parameters, "info.replicates");
    // No rows means no bootstrap was run, and the se is then the naive or sandwich one.
    const size_t replicates = mxGetM(table);
    const std::vector<double> fits = standin::asDoubles(table),
                              interval = doublesOf(mxGetField(info, 0, "interval"), 2, parameters, "info.interval");
    const bool fewBlocks = warned(warnings, messageRow(Msg::fewBlocks).id);
    for (size_t k = 0; k < parameters; ++k) {
        // infoOf has already required the NaN or infinite values that a parameter not identified
        // must have, and an absent colour counts as not identified too.
        if (fit.identified[k] == 0)
            continue;
        if (replicates == 0) {
            require(se[k] > 0 || (fewBlocks && std::isnan(se[k])), "a converged weight's naive or sandwich se is not > 0");
            continue;
        }
        // Both tables are stored by columns, one column per parameter. With 3 replicates,
        // parameter 1 has its fits at 3..5 and its interval at 2 and 3.
        const double low = interval[2 * k], high = interval[2 * k + 1];
        if (std::isnan(se[k])) {
            require(warned(warnings, messageRow(Msg::bootstrapDegenerate).id), "a bootstrap se NaN without its warning");
            require(std::isnan(low) && std::isnan(high), "a bootstrap se NaN beside an interval");
            continue;
        }
        require(se[k] > 0, "a bootstrap se not > 0");
        // fmin and fmax pass over a NaN, so the bounds come from the replicates that are numbers.
        // An infinite replicate of either sign counts for the se but also widens the bounds, so an
        // interval end at infinity can be in order.
        double least = INFINITY, most = -INFINITY;
        bool infinite = false;
        for (size_t r = 0; r < replicates; ++r) {
            const double x = fits[k * replicates + r];
            infinite = infinite || std::isinf(x);
            least = std::fmin(least, x);
            most = std::fmax(most, x);
        }
        require(std::isinf(se[k]) == infinite, "a bootstrap se Inf without a replicate at infinity, or finite with one");
        require(least <= low && low <= high && high <= most, "a bootstrap interval out of order or beyond its replicates");
    }
}

struct Items {
    std::vector<double> locations, colors;
};

// Takes the first n elements, which for a matrix of locations is its first column. The caller must
// have been through requirePreconditions, which makes sure that both inputs are readable and that
// colors has n elements.
Items itemsOf(const FuzzCall &call, size_t n)
{
    Items items{std::vector<double>(n), std::vector<double>(n)};
    for (size_t s = 0; s < n; ++s) {
        items.locations[s] = elementAsDouble(input(call, 0), s);
        items.colors[s] = elementAsDouble(input(call, 1), s);
    }
    return items;
}

calvetta_loglik_model::Result modelAt(const Items &items, double bv, double bh)
{
    return calvetta_loglik_model::logLik(bv, bh, static_cast<int64_t>(items.locations.size()), items.locations.data(),
                                         items.colors.data(), nullptr);
}

// A converted fit under the default tolerance: the model's own Newton
// decrement at params is below it, up to the rounding of the two sums.
void checkMaximum(const Items &items, const std::vector<double> &params, const Info &info)
{
    // A weight not identified is NaN in params, so the model is taken with 0 in its place. The
    // signs of the second derivatives are turned, which makes a and d positive at a maximum.
    const auto m = modelAt(items, info.identified[0] ? params[0] : 0, info.identified[1] ? params[1] : 0);
    const double a = -m.h[0][0], b = -m.h[0][1], d = -m.h[1][1];
    double decrement;
    // The decrement is g' inv(-H) g. With a = 2, b = 0, d = 4 and g = (1e-6, 0) it is 4e-12 / 8 =
    // 5e-13, which passes. With one weight identified the other's row of H can be 0 and a * d - b
    // * b with it, so the single-weight form is used. A NaN decrement fails the test below.
    if (info.identified[0] && info.identified[1])
        decrement = (d * m.g[0] * m.g[0] - 2 * b * m.g[0] * m.g[1] + a * m.g[1] * m.g[1]) / (a * d - b * b);
    else
        decrement = info.identified[0] ? m.g[0] * m.g[0] / a : m.g[1] * m.g[1] / d;
    require(decrement < 1e-10, "converged, but not at the model's maximum");
}

// ll never falls along the direction: from the origin, since for a concave
// ll a direction of no fall from one point is one from every point (and a
// start such as 1e308 says nothing in double arithmetic).
void checkRise(const Items &items, const Info &info)
{
    // Two points on the ray, 8 and 64 times the direction, are compared. The slack grows with the
    // size of ll: at -100 a fall of up to about 1e-7 is put down to rounding.
    const auto near = modelAt(items, 8 * info.direction[0], 8 * info.direction[1]);
    const auto far = modelAt(items, 64 * info.direction[0], 64 * info.direction[1]);
    require(far.ll >= near.ll - 1e-9 * (1 + std::fabs(near.ll)), "ll falls along the direction to infinity");
}

// info.ll is CalvettaLogLik's ll (the model's) where the fit left it: at
// params, a weight not identified at 0, or at params0 where there is no
// finite maximum; to the rounding of the two sums, and finite and the exact
// ll to its rounding wherever the exact ll is within range.
void checkLogLik(const FuzzCall &call, const Items &items, const std::vector<double> &params, const Info &info,
                 double ll)
{
    // An unidentified fit leaves no point at which to compare ll, so it is not compared.
    if (info.stop == "unidentified")
        return;
    const bool start = info.stop == "maximum at infinity";
    double at[2];
    // With params {NaN, 0.4} and the first weight not identified, the point is {0, 0.4}. At a
    // maximum at infinity params hold infinities, so the start is used instead: params0 if given,
    // else the origin.
    for (int k = 0; k < 2; ++k)
        at[k] = start ? (startGiven(call) ? elementAsDouble(input(call, 2), k) : 0) : info.identified[k] ? params[k] : 0;
    const auto n = static_cast<int64_t>(items.locations.size());
    const long double exact =
        calvetta_exact_model::logLik(at[0], at[1], n, items.locations.data(), items.colors.data(), nullptr);
    const double tolerance = calvetta_exact_model::logLikTolerance(at[0], at[1], n, exact);
    if (calvetta_exact_model::exactInRange(at[0], at[1], n, exact))
        require(std::fabs(ll - static_cast<double>(exact)) <= tolerance, "info.ll is not the exact ll, to its rounding");
    const double model = modelAt(items, at[0], at[1]).ll;
    // Equal bits are accepted first because two equal infinities have a difference of NaN, which
    // no tolerance admits.
    require(sameBits(ll, model) || std::fabs(ll - model) <= tolerance, "info.ll is not CalvettaLogLik's ll");
}

// Under any other model: info.ll is the lattice model's ll where the fit
// left it (a parameter not fitted at 0, an absent colour's at -Inf), to the
// rounding of the two sums.
void checkLatticeLogLik(const FuzzCall &call, const Items &items, const FieldOptions &options,
                        const std::vector<double> &params, const Info &info, double ll)
{
    if (info.stop == "unidentified")
        return;
    const bool start = info.stop == "maximum at infinity";
    std::vector<double> at(params.size());
    // Unlike the other parameters, an absent colour's alpha stays at -Inf even where the start is
    // used, whatever params0 held for it.
    for (size_t j = 0; j < at.size(); ++j) {
        const bool absent = j >= 2 && info.absent[j - 1] != 0;
        at[j] = absent ? -INFINITY
                : start ? (startGiven(call) ? elementAsDouble(input(call, 2), j) : 0)
                : info.identified[j] ? params[j] : 0;
    }
    const auto n = static_cast<int64_t>(items.locations.size());
    const double model =
        lattice_model::logLik(options.lattice, {at}, n, items.locations.data(), items.colors.data(), nullptr).ll;
    // The tolerance scales with the items and with ll: for 200 items and an ll of -300 it is 1e-12
    // * 201 * 301, about 6e-8.
    require(sameBits(ll, model) || std::fabs(ll - model) <= 1e-12 * static_cast<double>(n + 1) * (1 + std::fabs(model)),
            "info.ll is not the lattice model's ll");
}

}  // namespace

bool tooLongToFuzz(const FuzzCall &call)
{
    // Each neighbouring pair of inputs is tried as a name and its value, so it does not matter
    // where the options begin. Writing i + 1 < size keeps a call without inputs from wrapping
    // round.
    for (size_t i = 0; i + 1 < call.inputs.size(); ++i) {
        const std::string name = standin::textOf(input(call, i)).value_or("");
        std::string lower(name.size(), ' ');
        // The characters pass through unsigned char, since tolower is undefined for negative
        // values other than EOF.
        std::transform(name.begin(), name.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const mxArray *v = input(call, i + 1);
        const double value = readable(v) && mxGetNumberOfElements(v) > 0 ? elementAsDouble(v, 0) : 0;
        // The negated comparisons make a NaN too long as well. 'BurnIn' with 50 is run and with 51
        // is not; a value that is empty or not readable counts as 0 and never stops the call here.
        if ((lower == "bootstrap" && !(value <= 4)) || (lower == "burnin" && !(value <= 50)) ||
            (lower == "maxiterations" && !(value <= 1000)))
            return true;
    }
    return false;
}

// An error of the options' reading: their pairs, a name, a value, or a
// name's copy refused.
bool optionFamily(const Message &m)
{
    for (Msg which : {Msg::optionPairs, Msg::optionName, Msg::optionValue, Msg::unknownOption})
        if (m.id == messageRow(which).id)
            return true;
    // The whole message is compared here, because the refusals for other memory share the
    // identifier and are not errors of the options.
    return m == tableMessage(Msg::noMemory, "Cannot get memory for an option name.");
}

void checkCalvettaFit(const FuzzCall &call, const standin::CallResult &result)
{
    require(result.textsHeld == 0, "an option name's text left for a host that never reclaims it");
    FieldOptions options;
    // Reading the options also fills in the lattice, which sets the number of parameters that the
    // checks below expect.
    const auto optionFault = optionError(call, startGiven(call) ? 3 : 2, OptionSet::fit, &options);
    if (result.error) {
        require(documentedError(*result.error), ("an undocumented " + describe(result.error)).c_str());
        // The options are read after the positional inputs: an error of
        // theirs is the first the rules give.
        if (optionFamily(*result.error) && call.inputs.size() >= 2)
            require(optionFault && sameOptionError(result.error, *optionFault),
                    ("expected " + describe(optionFault) + ", got " + describe(result.error)).c_str());
        return;
    }
    require(call.inputs.size() >= 2, "a call of too few inputs succeeded");
    // As in the kernel's other checks, items are the rows of locations.
    const size_t n = mxGetM(input(call, 0));
    require(!optionFault, ("a call succeeded past " + describe(optionFault)).c_str());
    requirePreconditions(call, n, options);
    require(result.scratchHeld == 0, "a successful call still holds scratch");
    const std::vector<Message> row = rowLocationsWarnings(input(call, 0));
    require(row.empty() || (!result.warnings.empty() && result.warnings.front() == row.front()),
            "a row of locations did not warn first");
    const size_t k = static_cast<size_t>(options.lattice.parameters());
    const std::vector<double> params = doublesOf(result.outputs[0].get(), 1, k, "params");
    // The se is looked at only together with info, as the values it may take depend on the stop
    // reason and on which parameters are identified.
    if (call.outputCount < 3)
        return;
    const std::vector<double> se = doublesOf(result.outputs[1].get(), 1, k, "se");
    const Info info = infoOf(result.outputs[2].get(), params, se, options);
    if (info.converged)
        checkErrors(result.outputs[2].get(), info, se, result.warnings);
    // Without items there is nothing to sum, and beyond the limit the models take too long; the
    // checks above have run in either case.
    if (n == 0 || n > modelLimit)
        return;
    if (!isDefault(options.lattice))
        return checkLatticeLogLik(call, itemsOf(call, n), options, params, info,
                                  doublesOf(mxGetField(result.outputs[2].get(), 0, "ll"), 1, 1, "info.ll")[0]);
    // An option can change when the fit stops, for instance a larger Tolerance, so the fixed bound
    // in checkMaximum holds just for calls without options. Locations, colors, 'Tolerance' and a
    // value make 4 inputs, more than the 2 positional ones.
    const bool hasOptions = call.inputs.size() > (startGiven(call) ? 3u : 2u);
    const Items items = itemsOf(call, n);
    if (info.converged && !hasOptions)
        checkMaximum(items, params, info);
    if (info.stop == "maximum at infinity")
        checkRise(items, info);
    checkLogLik(call, items, params, info, doublesOf(mxGetField(result.outputs[2].get(), 0, "ll"), 1, 1, "info.ll")[0]);
}
