// P against the rule as it reads: for each row, the product over items
// j = 1..d in order of p(j) where the row holds j and 1 - p(j) where not,
// divided by the total over rows in order, where that rule is exact; and
// everywhere against the same rule as the module keeps it, on an unbounded
// scale.
#include "orrimund_check.h"

#include "fuzz_arrays.h"
#include "fuzz_check.h"
#include "orrimund_plan.h"

#include <algorithm>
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

// A product rounded to 53 bits at every step with an unbounded exponent:
// m * 2^e with 0.5 <= |m| < 1, or m alone when it is 0, infinite or NaN.
struct Wide {
    double m;
    int64_t e;
};

bool special(double m) { return m == 0 || !std::isfinite(m); }

Wide times(Wide w, double factor)
{
    if (special(w.m) || special(factor))
        return {w.m * factor, 0};
    int factorExponent, exponent;
    const double m = std::frexp(w.m * std::frexp(factor, &factorExponent), &exponent);
    return {m, w.e + factorExponent + exponent};
}

// Within [DBL_MIN, DBL_MAX] in magnitude, or 0, infinite or NaN: a double as it is.
bool representable(Wide w) { return special(w.m) || (w.e - 1 >= -1022 && w.e - 1 <= 1023); }

struct RowProduct {
    double plain;         // in doubles, as the rule reads
    Wide wide;            // the same on the unbounded scale
    bool partialsNormal;  // every partial product on that scale is representable
    bool zeroFactor;      // some factor is exactly 0, so the product is 0 on any scale
};

RowProduct rowProduct(const std::vector<char> &held, const std::vector<double> &p)
{
    RowProduct row{1.0, {0.5, 1}, true, false};
    for (size_t j = 0; j < p.size(); ++j) {
        const double factor = held[j] ? p[j] : 1 - p[j];
        row.plain *= factor;
        row.wide = times(row.wide, factor);
        row.partialsNormal = row.partialsNormal && representable(row.wide);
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

// The products P is the ratio of: those on the unbounded scale where every
// one that is finite and not 0 is representable; otherwise all of them times
// 2^-H, H the binary exponent of the largest, each rounded once.
std::vector<double> scaledProducts(const std::vector<RowProduct> &rows)
{
    bool representableAll = true;
    int64_t highest = INT64_MIN;
    for (const RowProduct &r : rows)
        if (!special(r.wide.m)) {
            representableAll = representableAll && representable(r.wide);
            highest = std::max(highest, r.wide.e - 1);
        }
    std::vector<double> products;
    for (const RowProduct &r : rows) {
        const int64_t e = representableAll ? r.wide.e : std::max<int64_t>(r.wide.e - highest, -4096);
        products.push_back(special(r.wide.m) ? r.wide.m : std::ldexp(r.wide.m, static_cast<int>(e)));
    }
    return products;
}

// Where no partial product left the normal range, every rounding of the plain
// rule was the unbounded one: P is the plain rule bit for bit.
bool plainIsExact(const std::vector<RowProduct> &rows)
{
    for (const RowProduct &r : rows)
        if (!r.partialsNormal)
            return false;
    return true;
}

void checkRatios(const std::vector<double> &products, const double *got, const char *rule)
{
    double total = 0;
    for (double v : products)
        total += v;
    for (size_t i = 0; i < products.size(); ++i)
        if (!sameBits(got[i], products[i] / total))
            fuzzFailure("P row " + std::to_string(i) + " is " + std::to_string(got[i]) + ", " + rule + " gives " +
                        std::to_string(products[i] / total));
}

void checkAgainstRules(const std::vector<RowProduct> &rows, const double *got)
{
    checkRatios(scaledProducts(rows), got, "the module's rule");
    if (!plainIsExact(rows))
        return;
    std::vector<double> plain;
    for (const RowProduct &r : rows)
        plain.push_back(r.plain);
    checkRatios(plain, got, "the plain rule");
}

// Rows with a zero factor get 0; the rest share 1 (all NaN when none is left).
void checkDistribution(const std::vector<RowProduct> &rows, const double *got)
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
    std::vector<RowProduct> rows;
    for (size_t i = 0; i < mxGetM(s); ++i)
        rows.push_back(rowProduct(heldItems(s, i, probabilities.size()), probabilities));
    const double *got = mxGetPr(column);
    checkAgainstRules(rows, got);
    if (allProbabilities(probabilities))
        checkDistribution(rows, got);
}
