// P against the rule as it reads: for each row, the product over items
// j = 1..d in order of p(j) where the row holds j and 1 - p(j) where not,
// divided by the total over rows in order, where that rule is exact; and
// everywhere against the same rule on an unbounded scale, as the module
// keeps it (both models in tests/models/probability_model.h).
#include "orrimund_check.h"

#include "fuzz_check.h"
#include "subset_plan.h"
#include "probability_model.h"

#include <cfloat>
#include <cmath>
#include <string>

namespace {

bool allProbabilities(const std::vector<double> &p)
{
    for (double v : p)
        if (!(v >= 0 && v <= 1))
            return false;
    return true;
}

// Where no partial product left the normal range, every rounding of the plain
// rule was the unbounded one: P is the plain rule bit for bit.
bool plainIsExact(const std::vector<ModelWideRow> &rows)
{
    for (const ModelWideRow &r : rows)
        if (!r.partialsRepresentable)
            return false;
    return true;
}

void checkBits(const std::vector<double> &want, const double *got, const char *rule)
{
    for (size_t i = 0; i < want.size(); ++i)
        if (!sameBits(got[i], want[i]))
            fuzzFailure("P row " + std::to_string(i) + " is " + std::to_string(got[i]) + ", " + rule + " gives " +
                        std::to_string(want[i]));
}

// With every p(j) in [0, 1], a product on the unbounded scale is 0 only
// where a factor is exactly 0. Those rows get 0; the rest share 1 (all NaN
// when none is left).
void checkDistribution(const std::vector<ModelWideRow> &rows, const double *got)
{
    bool anyLeft = false;
    double sum = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        anyLeft = anyLeft || rows[i].product.m != 0;
        sum += got[i];
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!anyLeft)
            require(std::isnan(got[i]), "P: every product is 0 but P is not NaN");
        else if (rows[i].product.m == 0)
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
    const std::vector<double> entries = standin::asDoubles(s);
    const size_t rows = mxGetM(s), cols = mxGetN(s), d = probabilities.size();
    const std::vector<ModelWideRow> wide = modelWideRows(entries.data(), rows, cols, probabilities.data(), d);
    const double *got = mxGetPr(column);
    checkBits(modelWideProbabilities(wide), got, "the unbounded scale");
    if (plainIsExact(wide)) {
        std::vector<double> plain(rows);
        modelProbabilities(entries.data(), rows, cols, probabilities.data(), d, plain.data());
        checkBits(plain, got, "the plain rule");
    }
    if (allProbabilities(probabilities))
        checkDistribution(wide, got);
}
