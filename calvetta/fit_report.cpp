#include "fit_report.h"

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

mxArray *fitInfo(const FieldFit &fit, int64_t patterns)
{
    const char *names[] = {"converged", "stop",       "iterations", "ll",      "gradient",
                           "identified", "direction", "naiveSE",    "patterns"};
    mxArray *info = mxCreateStructMatrix(1, 1, sizeof names / sizeof *names, names);
    mxSetField(info, 0, "converged", logicalScalar(fit.end == FitEnd::converged));
    mxSetField(info, 0, "stop", mxCreateString(stopReason(fit.end)));
    mxSetField(info, 0, "iterations", scalar(fit.iterations));
    mxSetField(info, 0, "ll", scalar(fit.ll));
    mxSetField(info, 0, "gradient", gradientColumn(fit.gradient));
    mxSetField(info, 0, "identified", logicalRow(fit.identified));
    mxSetField(info, 0, "direction", weightRow(fit.direction));
    mxSetField(info, 0, "naiveSE", weightRow(fit.se));
    mxSetField(info, 0, "patterns", scalar(static_cast<double>(patterns)));
    return info;
}
