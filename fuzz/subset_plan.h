// What Orrimund's documented behaviour makes of a call before any output is
// looked at: the argument error, if any; the driver's case with N, K and the
// row count; whether the size guard refuses; the scratch blocks the general
// enumerator takes.
#pragma once

#include "fuzz_call.h"

#include <optional>
#include <vector>

enum class SubsetCase { empty, column, row, enumeration, shortInput };

struct DriverPlan {
    SubsetCase kind;
    int64_t n;
    int64_t k;
    double rows;        // C(N, K) in double precision for the enumeration, else 0
    double columnBytes; // what the guard sees: rows times the element width
};

// The first of the checks made before any work that fails (orrimund_errors.h).
std::optional<standin::Message> argumentError(const FuzzCall &call);

// For calls that pass argumentError.
DriverPlan planDriver(const FuzzCall &call);

bool guardRefuses(const DriverPlan &plan);

// The row count of S the plan gives (as a double: it may be beyond any output).
double subsetRows(const DriverPlan &plan);

// Calls whose output or work would be large, and calls whose column size is
// too close to the guard's limit of 1e9 bytes for a double estimate to
// decide, are not run.
bool orrimundCallFits(const FuzzCall &call);

// p's first column: d = its row count (0 without columns), as doubles.
std::vector<double> itemProbabilities(const mxArray *p);

// The most one allocation during the call may take: twice the documented
// outputs, plus room for scratch in proportion to the inputs.
double allocationBound(const FuzzCall &call);
