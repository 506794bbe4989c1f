/*
 * Fills a LatticeModel from option values and reads its parameters; the options come first, since
 * parameterCount(model) sets how many elements requireModelParams demands and readModelParams
 * converts.
 */
#include "model_options.h"

#include "to_double.h"

#include <cmath>

void readWidth(const mxArray *value, LatticeModel *model)
{
    model->width = static_cast<int64_t>(
        optionWhole(value, "Width", {1, 0x1p31 - 1, INT32_MAX}, "a whole number from 1 to 2^31 - 1"));
}

void readColorCount(const mxArray *value, LatticeModel *model)
{
    // The message's 16 is typed by hand, so it has to follow any change of maximumColors.
    model->colors = static_cast<int>(
        optionWhole(value, "ColorCount", {2, maximumColors, maximumColors}, "a whole number from 2 to 16"));
}

void readColorTerms(const mxArray *value, LatticeModel *model) { model->colorTerms = optionFlag(value, "ColorTerms"); }

void requireModelParams(const mxArray *params, const LatticeModel &model, Msg tooShort)
{
    const int k = parameterCount(model);
    if (static_cast<int64_t>(mxGetNumberOfElements(params)) < k)
        fail(tooShort, k);
}

LatticeParams readModelParams(const mxArray *params, const LatticeModel &model)
{
    LatticeParams theta{};
    convertToDouble(params, parameterCount(model), theta.theta);
    return theta;
}

bool alphasFinite(const LatticeModel &model, const LatticeParams &params, bool minusInfinity)
{
    // The alphas start at index 2; a parameterCount of 2 leaves none, and the answer is true.
    for (int i = 2; i < parameterCount(model); ++i) {
        const double a = params.theta[i];
        // NaN fails both tests, and +Inf is refused whatever minusInfinity says.
        if (!std::isfinite(a) && !(minusInfinity && a == -INFINITY))
            return false;
    }
    return true;
}
