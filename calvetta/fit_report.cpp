#include "fit_report.h"

#include <limits>

namespace {

mxArray *scalar(double value)
{
    mxArray *a = mxCreateDoubleMatrix_700(1, 1, mxREAL);
    *mxGetPr(a) = value;
    return a;
}

mxArray *logicalScalar(bool value)
{
    mxArray *a = mxCreateNumericMatrix_700(1, 1, mxLOGICAL_CLASS, mxREAL);
    *static_cast<unsigned char *>(mxGetData(a)) = value;
    return a;
}

mxArray *logicalRow(const bool values[2])
{
    mxArray *a = mxCreateNumericMatrix_700(1, 2, mxLOGICAL_CLASS, mxREAL);
    auto *out = static_cast<unsigned char *>(mxGetData(a));
    out[0] = values[0];
    out[1] = values[1];
    return a;
}

mxArray *gradientColumn(const double g[2])
{
    mxArray *a = mxCreateDoubleMatrix_700(2, 1, mxREAL);
    mxGetPr(a)[0] = g[0];
    mxGetPr(a)[1] = g[1];
    return a;
}

mxArray *doubles(int64_t rows, int64_t cols, const double *values)
{
    mxArray *a = mxCreateDoubleMatrix_700(static_cast<mwSize>(rows), static_cast<mwSize>(cols), mxREAL);
    double *out = mxGetPr(a);
    for (int64_t i = 0; i < rows * cols; ++i)
        out[i] = values ? values[i] : std::numeric_limits<double>::quiet_NaN();
    return a;
}

void setBootstrapFields(mxArray *info, BootstrapReport bootstrap)
{
    if (!bootstrap.fits) {
        mxSetField(info, 0, "replicates", doubles(0, 2, nullptr));
        mxSetField(info, 0, "interval", doubles(2, 2, nullptr));
        mxSetField(info, 0, "failed", scalar(0));
        return;
    }
    const int64_t replicates = static_cast<int64_t>(bootstrap.fits->ends.size());
    const double(*bounds)[2] = bootstrap.summary->interval;
    const double interval[4] = {bounds[0][0], bounds[1][0], bounds[0][1], bounds[1][1]};
    mxSetField(info, 0, "replicates", doubles(replicates, 2, bootstrap.fits->params.data()));
    mxSetField(info, 0, "interval", doubles(2, 2, interval));
    mxSetField(info, 0, "failed", scalar(static_cast<double>(bootstrap.summary->failed)));
}

}  // namespace

mxArray *weightRow(const double values[2])
{
    mxArray *a = mxCreateDoubleMatrix_700(1, 2, mxREAL);
    mxGetPr(a)[0] = values[0];
    mxGetPr(a)[1] = values[1];
    return a;
}

const char *stopReason(FitEnd end)
{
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

mxArray *fitInfo(const FieldFit &fit, int64_t patterns, BootstrapReport bootstrap)
{
    const char *names[] = {"converged", "stop",     "iterations", "ll",         "gradient", "identified",
                           "direction", "naiveSE",  "patterns",   "replicates", "interval", "failed"};
    mxArray *info = mxCreateStructMatrix(1, 1, static_cast<int>(sizeof names / sizeof *names), names);
    mxSetField(info, 0, "converged", logicalScalar(fit.end == FitEnd::converged));
    mxSetField(info, 0, "stop", mxCreateString(stopReason(fit.end)));
    mxSetField(info, 0, "iterations", scalar(fit.iterations));
    mxSetField(info, 0, "ll", scalar(fit.ll));
    mxSetField(info, 0, "gradient", gradientColumn(fit.gradient));
    mxSetField(info, 0, "identified", logicalRow(fit.identified));
    mxSetField(info, 0, "direction", weightRow(fit.direction));
    mxSetField(info, 0, "naiveSE", weightRow(fit.se));
    mxSetField(info, 0, "patterns", scalar(static_cast<double>(patterns)));
    setBootstrapFields(info, bootstrap);
    return info;
}
