// P against the rule as it reads: for each row, the product over items
// j = 1..d in order of p(j) where the row holds j and 1 - p(j) where not,
// divided by the total over rows in order.
#include "orrimund_check.h"

#include "fuzz_arrays.h"
#include "fuzz_check.h"
#include "orrimund_plan.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// held[j]: row i of S holds item j + 1 (an entry equal to the whole number).
std::vector<char> heldItems(const mxArray *s, size_t i, size_t d)
{
    const size_t rows = mxGetM(s), cols = mxGetN(s);
    std::vector<char> held(d, 0);
    for (size_t t = 0; t < cols; ++t) {
        const double v = elementAsDouble(s, i + t * rows);
        if (v >= 1 && v <= static_cast<double>(d) && v == std::floor(v))
            held[static_cast<size_t>(v) - 1] = 1;
    }
    return held;
}

struct PlainRow {
    double product;
    bool zeroFactor;  // some factor is exactly 0, so the product is 0 on any scale
};

PlainRow plainRow(const std::vector<char> &held, const std::vector<double> &p)
{
    PlainRow row{1.0, false};
    for (size_t j = 0; j < p.size(); ++j) {
        const double factor = held[j] ? p[j] : 1 - p[j];
        row.product *= factor;
        row.zeroFactor = row.zeroFactor || factor == 0;
    }
    return row;
}

bool allProbabilities(const std::vector<double> &p)
{
    for (double v : p)
        if (!(v >= 0 && v <= 1))
            return false;
    return true;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// With every factor in [0, 1] the partial products only shrink: a final
// product that is normal had no rounding below the normal range.
bool plainIsExact(const std::vector<PlainRow> &rows)
{
    for (const PlainRow &r : rows)
        if (!(r.zeroFactor || std::fabs(r.product) >= DBL_MIN))
            return false;
    return true;
}

void checkAgainstPlain(const std::vector<PlainRow> &rows, const double *got)
{
    double total = 0;
    for (const PlainRow &r : rows)
        total += r.product;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!sameBits(got[i], rows[i].product / total))
            fuzzFailure("P row " + std::to_string(i) + " is " + std::to_string(got[i]) + ", the plain rule gives " +
                        std::to_string(rows[i].product / total));
}

// Rows with a zero factor get 0; the rest share 1 (all NaN when none is left).
void checkDistribution(const std::vector<PlainRow> &rows, const double *got)
{
    bool anyLeft = false;
    double sum = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        anyLeft = anyLeft || !rows[i].zeroFactor;
        sum += got[i];
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!anyLeft)
            require(std::isnan(got[i]), "P: every product is 0 but P is not NaN");
        else if (rows[i].zeroFactor)
            require(got[i] == 0, "P: a row with a zero factor is not 0");
        else
            require(got[i] >= 0 && got[i] <= 1, "P: outside [0, 1]");
    }
    if (anyLeft && !(std::fabs(sum - 1) <= 4 * DBL_EPSILON * static_cast<double>(rows.size() + 1)))
        fuzzFailure("P sums to " + std::to_string(sum - 1) + " + 1");
}

}  // namespace

void checkSubsetProbabilities(const mxArray *s, const mxArray *p, const mxArray *column)
{
    require(column != nullptr, "no P");
    require(mxGetClassID(column) == mxDOUBLE_CLASS && !mxIsComplex(column), "P: class");
    require(mxGetM(column) == mxGetM(s) && mxGetN(column) == 1, "P: shape");
    const std::vector<double> probabilities = itemProbabilities(p);
    if (!allProbabilities(probabilities))
        return;
    std::vector<PlainRow> rows;
    for (size_t i = 0; i < mxGetM(s); ++i)
        rows.push_back(plainRow(heldItems(s, i, probabilities.size()), probabilities));
    const double *got = mxGetPr(column);
    checkDistribution(rows, got);
    if (plainIsExact(rows))
        checkAgainstPlain(rows, got);
}
