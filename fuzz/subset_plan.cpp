/*
 * Works out from a call's arguments which case it falls in, how many rows follow and whether the
 * size guard refuses, without making any output. argumentError comes first: planDriver reads the
 * inputs without checking them, and the limits on output, work and allocation rest on its plan.
 */
#include "subset_plan.h"

#include "fuzz_arrays.h"
#include "orrimund_errors.h"

#include <algorithm>
#include <cmath>

namespace {

// floor(K + 0.5); NaN, infinities and values beyond 32 bits give -2^31.
int64_t roundedK(double k)
{
    const double r = std::floor(k + 0.5);
    // Written as a negated range test so that NaN, for which both comparisons are false, is caught
    // before the cast.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return INT32_MIN;
    return static_cast<int64_t>(r);
}

// C(n, k) in doubles, stopping once it is far past any guard.
double binomial(int64_t n, int64_t k)
{
    double c = 1;
    // Each partial product is itself a binomial, so the division leaves no fraction: C(5, 2) runs
    // 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10.
    for (int64_t i = 1; i <= k && c < 1e15; ++i)
        c = c * static_cast<double>(n - k + i) / static_cast<double>(i);
    return c;
}

SubsetCase caseOf(int64_t n, int64_t k)
{
    if (n == 0 || k <= 0)
        return SubsetCase::empty;
    // Tested before k == n, so one item with K = 1 is a column, not a row.
    if (k == 1)
        return SubsetCase::column;
    if (k < n)
        return SubsetCase::enumeration;
    return k == n ? SubsetCase::row : SubsetCase::shortInput;
}

// The items P's work runs over: none unless P is asked for and p is read.
int64_t itemsRead(const FuzzCall &call)
{
    const mxArray *p = call.inputs[2].get();
    if (call.outputCount < 2 || orrimundCheck(OrrimundMessage::badP).fails(call.outputCount, call.inputs))
        return 0;
    return mxGetN(p) >= 1 ? static_cast<int64_t>(mxGetM(p)) : 0;
}

}  // namespace

std::optional<standin::Message> argumentError(const FuzzCall &call)
{
    if (const OrrimundCheck *failed = orrimundArgumentCheck(call.outputCount, call.inputs))
        return failed->message;
    return std::nullopt;
}

DriverPlan planDriver(const FuzzCall &call)
{
    const mxArray *x = call.inputs[0].get();
    const int64_t n = static_cast<int64_t>(mxGetNumberOfElements(x));
    // The host's own reading: a sparse K stores nothing when it is 0.
    const int64_t k = roundedK(mxGetScalar(call.inputs[1].get()));
    // Rows and bytes stay 0 outside the enumeration, so the guard never refuses the other cases.
    DriverPlan plan{caseOf(n, k), n, k, 0, 0};
    if (plan.kind == SubsetCase::enumeration) {
        plan.rows = binomial(n, k);
        plan.columnBytes = plan.rows * static_cast<double>(mxGetElementSize(x));
    }
    return plan;
}

// With doubles, C(29, 14) = 77558760 rows take about 0.62e9 bytes and pass; C(30, 15) = 155117520
// take 1.24e9 and are refused.
bool guardRefuses(const DriverPlan &plan) { return plan.columnBytes >= 1e9; }

double subsetRows(const DriverPlan &plan)
{
    switch (plan.kind) {
    case SubsetCase::enumeration: return plan.rows;
    case SubsetCase::column: return static_cast<double>(plan.n);
    case SubsetCase::row: return 1;
    default: return 0;
    }
}

std::vector<double> itemProbabilities(const mxArray *p)
{
    const size_t d = mxGetN(p) >= 1 ? mxGetM(p) : 0;
    std::vector<double> values(d);
    for (size_t j = 0; j < d; ++j)
        values[j] = elementAsDouble(p, j);
    return values;
}

bool orrimundCallFits(const FuzzCall &call)
{
    if (argumentError(call))
        return true;
    const DriverPlan plan = planDriver(call);
    const double work = subsetRows(plan) * static_cast<double>(itemsRead(call));
    if (plan.kind != SubsetCase::enumeration)
        return work <= 1e6;
    // Above the undecided band a call fits, because the guard refuses it and no large output
    // follows.
    if (plan.columnBytes > 0.999e9)
        return plan.columnBytes > 1.001e9;
    // The limit is 262144 bytes over all K columns: with doubles, C(16, 4) = 1820 rows take 58240,
    // C(20, 5) = 15504 take 620160.
    const double bytes = plan.columnBytes * static_cast<double>(plan.k);
    return bytes <= (1 << 18) && work <= 1e6;
}

double allocationBound(const FuzzCall &call)
{
    double outputs = 0;
    if (!argumentError(call)) {
        const DriverPlan plan = planDriver(call);
        const double rows = guardRefuses(plan) ? 0 : subsetRows(plan);
        const double width = static_cast<double>(mxGetElementSize(call.inputs[0].get()));
        // For 5 doubles and K = 2 this is 10 * 2 * 8 bytes of S plus 10 * 8 of P, 240, which the
        // bound doubles.
        outputs = rows * static_cast<double>(std::max<int64_t>(plan.k, 1)) * width + rows * 8;
    }
    return 65536 + 2 * outputs + 256 * inputElements(call);
}
