// What CalvettaFit hands back: params and se as 1 x k rows, and info, a
// struct whose fields say how the fit ended (help CalvettaFit lists them).
#pragma once

#include "fit/model_fit.h"
#include "fit_options.h"
#include "mex_api.h"

#include <cstdint>

mxArray *parameterRow(int k, const double *values);

// se and its covariance: the bootstrap's where it ran, else the sandwich's
// where it ran, else the naive ones.
struct FitErrors {
    double se[maximumParameters];
    double covariance[maximumParameters * maximumParameters];
};

FitErrors fitErrors(const ModelFit &result);

// The struct info.
mxArray *fitInfo(const ModelFit &result, const FitErrors &errors, const FitOptions &options);

// The text info.stop gives for an end.
const char *stopReason(FitEnd end);

// "betaV", "betaH", "alpha_c" of parameter i (0-based).
void parameterName(int i, char *name, size_t size);
