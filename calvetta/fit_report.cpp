/*
 * Builds the host arrays that carry a fit's results. fitErrors first settles which se and
 * covariance are reported, and fitInfo then packs that covariance with the raw fit, the bootstrap,
 * the sandwich and the options into one struct. Each value put in a struct is a freshly made
 * array, because mxSetField hands its ownership to the struct. Estimates that were not computed
 * appear as NaN in their usual columns, while counts such as failed and blocks become 0.
 */
#include "fit_report.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();

mxArray *scalar(double value)
{
    mxArray *a = mxCreateDoubleMatrix_700(1, 1, mxREAL);
    *mxGetPr(a) = value;
    return a;
}

// Logical elements are stored one byte each, hence the unsigned char pointer, through which each
// bool is written as 0 or 1.
mxArray *logicalRow(int count, const bool *values)
{
    mxArray *a = mxCreateNumericMatrix_700(1, static_cast<mwSize>(count), mxLOGICAL_CLASS, mxREAL);
    auto *out = static_cast<unsigned char *>(mxGetData(a));
    for (int i = 0; i < count; ++i)
        out[i] = values[i];
    return a;
}

mxArray *logicalScalar(bool value) { return logicalRow(1, &value); }

// rows x cols of values (column-major), or NaN where values is null.
mxArray *doubles(int64_t rows, int64_t cols, const double *values)
{
    mxArray *a = mxCreateDoubleMatrix_700(static_cast<mwSize>(rows), static_cast<mwSize>(cols), mxREAL);
    double *out = mxGetPr(a);
    for (int64_t i = 0; i < rows * cols; ++i)
        out[i] = values ? values[i] : notANumber;
    return a;
}

// Without a bootstrap the fields keep k columns, as a 0 x k replicates and a 2 x k interval of
// NaN, so a caller can index by parameter either way.
void setBootstrapFields(mxArray *info, const ModelFit &result)
{
    const int k = result.fit.parameters;
    const ModelBootstrap &b = result.bootstrap;
    if (!b.ran) {
        mxSetField(info, 0, "replicates", doubles(0, k, nullptr));
        mxSetField(info, 0, "interval", doubles(2, k, nullptr));
        mxSetField(info, 0, "failed", scalar(0));
        return;
    }
    // The row count comes from the fits actually held, not from the number asked for in the
    // options.
    const int64_t replicates = static_cast<int64_t>(b.fits.ends.size());
    double interval[2 * maximumParameters];
    for (int p = 0; p < k; ++p) {
        // The summary is indexed by bound and then parameter, while the host wants a 2 x k matrix
        // stored by columns. Parameter 1 (0-based) therefore has its lower index at element 2 and
        // its upper at element 3.
        interval[2 * p] = b.summary.interval[0][p];
        interval[2 * p + 1] = b.summary.interval[1][p];
    }
    // The parameters are copied in stored order, so params must already be replicates x k, column
    // by column.
    mxSetField(info, 0, "replicates", doubles(replicates, k, b.fits.params.data()));
    mxSetField(info, 0, "interval", doubles(2, k, interval));
    mxSetField(info, 0, "failed", scalar(static_cast<double>(b.summary.failed)));
}

mxArray *pValueStruct(const ModelBootstrap &b)
{
    // The names listed here and those in the calls below must agree, which the compiler cannot
    // check. The count of 4 must follow the list too.
    const char *names[] = {"diagonal", "lag2", "verticalPairs", "horizontalPairs"};
    mxArray *s = mxCreateStructMatrix(1, 1, 4, names);
    const FieldPValues &p = b.pValues;
    mxSetField(s, 0, "diagonal", scalar(b.ran ? p.diagonal : notANumber));
    mxSetField(s, 0, "lag2", scalar(b.ran ? p.lag2 : notANumber));
    mxSetField(s, 0, "verticalPairs", scalar(b.ran ? p.vertical : notANumber));
    mxSetField(s, 0, "horizontalPairs", scalar(b.ran ? p.horizontal : notANumber));
    return s;
}

mxArray *optionStruct(const FitOptions &o)
{
    const char *names[] = {"Width",     "ColorCount", "ColorTerms", "Tolerance", "MaxIterations", "Bootstrap",
                           "BurnIn",    "Seed",       "Level",      "Sandwich",  "Display"};
    // The field count is taken from the array itself, so adding a name needs no second edit here,
    // only a matching mxSetField.
    mxArray *s = mxCreateStructMatrix(1, 1, static_cast<int>(sizeof names / sizeof *names), names);
    mxSetField(s, 0, "Width", scalar(static_cast<double>(o.model.width)));
    mxSetField(s, 0, "ColorCount", scalar(o.model.colors));
    mxSetField(s, 0, "ColorTerms", logicalScalar(o.model.colorTerms));
    mxSetField(s, 0, "Tolerance", scalar(o.settings.tolerance));
    mxSetField(s, 0, "MaxIterations", scalar(o.settings.maxIterations));
    mxSetField(s, 0, "Bootstrap", scalar(static_cast<double>(o.replicates)));
    mxSetField(s, 0, "BurnIn", scalar(static_cast<double>(o.burnIn)));
    // The seed in a class that holds every seed taken exactly.
    mxArray *seed = mxCreateNumericMatrix_700(1, 1, mxUINT64_CLASS, mxREAL);
    *static_cast<uint64_t *>(mxGetData(seed)) = o.seed;
    mxSetField(s, 0, "Seed", seed);
    mxSetField(s, 0, "Level", scalar(o.level));
    mxSetField(s, 0, "Sandwich", logicalScalar(o.sandwich));
    mxSetField(s, 0, "Display", mxCreateString(o.display ? "iter" : "off"));
    return s;
}

// A covariance over the fitted parameters in full: where a parameter is not
// fitted, its variance is the square of its se (Inf, or NaN) and its
// covariances with the others NaN.
void completeCovariance(const LatticeFit &fit, const double *se, const double *fitted, double *out)
{
    const int k = fit.parameters;
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
            // Both parameters of a pair must be fitted for the fitted entry to count. With k = 3
            // and parameter 1 not fitted with se Inf, element 4, the diagonal, becomes Inf and
            // elements 1, 3, 5 and 7 become NaN.
            const bool both = fit.identified[i] && fit.identified[j];
            out[i + k * j] = both ? fitted[i + k * j] : i == j ? se[i] * se[i] : notANumber;
        }
}

// The sandwich's se: NaN for the fitted where its blocks were too few or
// its covariance failed; the naive se's Inf or NaN for the others.
void sandwichErrors(const LatticeFit &fit, const ModelSandwich &s, double *se)
{
    // The two conditions concern the covariance as a whole, so when either fails the se of every
    // identified parameter becomes NaN. Otherwise each se is the root of a diagonal entry:
    // elements 0, 4 and 8 for three parameters.
    const bool usable = s.positive && s.meat.enough;
    for (int i = 0; i < fit.parameters; ++i)
        se[i] = !fit.identified[i] ? fit.se[i] : usable ? std::sqrt(s.covariance[i + fit.parameters * i]) : notANumber;
}

}  // namespace

mxArray *parameterRow(int k, const double *values) { return doubles(1, k, values); }

const char *stopReason(FitEnd end)
{
    // The undefined end leaves the switch and gets the text after it, as would a value that
    // matches no enumerator.
    switch (end) {
    case FitEnd::converged: return "converged";
    case FitEnd::iterationLimit: return "iteration limit";
    case FitEnd::stalled: return "stalled";
    case FitEnd::atInfinity: return "maximum at infinity";
    case FitEnd::unidentified: return "unidentified";
    case FitEnd::undefined: break;
    }
    return "no colour";
}

void parameterName(int i, char *name, size_t size)
{
    // Two betas come first, so from there on the 0-based index and the printed number agree: i = 2
    // gives alpha_2. snprintf cuts a name that does not fit and still ends it when size is not 0.
    if (i < 2)
        std::snprintf(name, size, "%s", i == 0 ? "betaV" : "betaH");
    else
        std::snprintf(name, size, "alpha_%d", i);
}

FitErrors fitErrors(const ModelFit &result)
{
    const LatticeFit &fit = result.fit;
    const int k = fit.parameters;
    // Zeroes both arrays, so entries past the k parameters hold 0 rather than leftover memory.
    FitErrors e{};
    for (int i = 0; i < k; ++i)
        e.se[i] = fit.se[i];
    // A bootstrap takes precedence even when the sandwich ran as well. Its covariance is copied as
    // it stands, without passing through completeCovariance.
    if (result.bootstrap.ran) {
        for (int i = 0; i < k; ++i)
            e.se[i] = result.bootstrap.summary.se[i];
        // The matrix is packed k x k at the front of the array, not spaced by maximumParameters;
        // fitInfo reads it back the same way.
        for (int i = 0; i < k * k; ++i)
            e.covariance[i] = result.bootstrap.summary.covariance[i];
        return e;
    }
    const double *fitted = fit.covariance;
    if (result.sandwich.ran) {
        // e.se has to be replaced before completeCovariance runs, because that squares these
        // values for the diagonal of parameters that were not fitted.
        sandwichErrors(fit, result.sandwich, e.se);
        fitted = result.sandwich.covariance;
    }
    completeCovariance(fit, e.se, fitted, e.covariance);
    return e;
}

mxArray *fitInfo(const ModelFit &result, const FitErrors &errors, const FitOptions &options)
{
    const LatticeFit &fit = result.fit;
    const int k = fit.parameters;
    const char *names[] = {"converged", "stop",       "iterations", "ll",         "gradient", "identified",
                           "direction", "naiveSE",    "patterns",   "replicates", "interval", "failed",
                           "covariance", "sandwichSE", "blocks",    "pValues",    "absent",   "options"};
    mxArray *info = mxCreateStructMatrix(1, 1, static_cast<int>(sizeof names / sizeof *names), names);
    mxSetField(info, 0, "converged", logicalScalar(fit.end == FitEnd::converged));
    mxSetField(info, 0, "stop", mxCreateString(stopReason(fit.end)));
    mxSetField(info, 0, "iterations", scalar(fit.iterations));
    mxSetField(info, 0, "ll", scalar(fit.ll));
    mxSetField(info, 0, "gradient", doubles(k, 1, fit.gradient));
    mxSetField(info, 0, "identified", logicalRow(k, fit.identified));
    mxSetField(info, 0, "direction", parameterRow(k, fit.direction));
    // This is the fit's own se whatever fitErrors chose, so it can be compared with the se
    // reported.
    mxSetField(info, 0, "naiveSE", parameterRow(k, fit.se));
    mxSetField(info, 0, "patterns", scalar(static_cast<double>(result.patterns)));
    setBootstrapFields(info, result);
    mxSetField(info, 0, "covariance", doubles(k, k, errors.covariance));
    const ModelSandwich &s = result.sandwich;
    // Filled only when the sandwich ran. Otherwise a null pointer is passed below, which gives NaN
    // and leaves this uninitialised array unread.
    double sandwich[maximumParameters];
    if (s.ran)
        sandwichErrors(fit, s, sandwich);
    mxSetField(info, 0, "sandwichSE", doubles(1, k, s.ran ? sandwich : nullptr));
    mxSetField(info, 0, "blocks", scalar(static_cast<double>(s.ran ? s.meat.blocks : 0)));
    mxSetField(info, 0, "pValues", pValueStruct(result.bootstrap));
    // This row has one element per colour, so its length is colors and not k.
    mxSetField(info, 0, "absent", logicalRow(options.model.colors, fit.absent));
    mxSetField(info, 0, "options", optionStruct(options));
    return info;
}
