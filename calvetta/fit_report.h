// What CalvettaFit hands back: params and se as 1 x 2 rows, and info, a
// struct whose fields say how the fit ended (help CalvettaFit lists them).
#pragma once

#include "fit/field_bootstrap.h"
#include "fit/field_fit.h"
#include "mex_api.h"

#include <cstdint>

mxArray *weightRow(const double values[2]);

// What a bootstrap gives; null pointers where none ran.
struct BootstrapReport {
    const BootstrapFits *fits;
    const BootstrapSummary *summary;
};

// The struct info; patterns is the number of distinct count patterns.
mxArray *fitInfo(const FieldFit &fit, int64_t patterns, BootstrapReport bootstrap);

// The text info.stop gives for an end.
const char *stopReason(FitEnd end);
