#include "design_arguments.h"

#include "argument_checks.h"
#include "design/design_items.h"
#include "element_type.h"
#include "host_scratch.h"

#include <cmath>
#include <string>

namespace {

const char *const badInput = "Korvel:Tessaly:BadNInput";
const char *const badK = "Korvel:Tessaly:BadKInput";

void fail(const char *id, const std::string &text)
{
    mexErrMsgIdAndTxt(id, text.c_str());
}

void checkVector(const mxArray *a, const DesignNames &names)
{
    const std::string name = names.vector;
    const std::string classText = "Input " + name + " must be a full real numerical vector.";
    if (!(mxIsNumeric(a) || mxIsLogical(a)) || mxIsSparse(a) || mxIsComplex(a)) {
        fail(names.id, classText);
        return;
    }
    const bool vector = mxGetNumberOfDimensions(a) == 2 && (mxGetM(a) == 1 || mxGetN(a) == 1);
    if (!vector && mxGetNumberOfElements(a) > 0)
        fail(names.id, "Input " + name + " must be a vector.");
}

// K as a count, capped just above d: a larger K fails the same later check.
int64_t sizeOf(const mxArray *k, int64_t d, const DesignNames &names)
{
    const std::string name = names.size;
    if (!mxIsDouble(k) || mxIsComplex(k) || mxIsSparse(k) || mxGetNumberOfElements(k) != 1)
        fail(badInput, "Input " + name + " must be a numerical scalar.");
    const double value = mxGetScalar(k);
    if (!(value >= 0 && value == std::floor(value) && std::isfinite(value)))
        fail(badK, "Input " + name + " must be a non-negative whole number.");
    return value > static_cast<double>(d) ? d + 1 : static_cast<int64_t>(value);
}

double *doublesOf(const mxArray *a, int64_t d)
{
    double *values = static_cast<double *>(takeScratch(sizeof(double) * static_cast<size_t>(d > 0 ? d : 1),
                                                       "Cannot get memory for the probabilities."));
    visitElements(a, [&](const auto *data) {
        for (int64_t i = 0; i < d; ++i)
            values[i] = static_cast<double>(data[i]);
    });
    return values;
}

void checkValues(const DesignInput &in, const DesignNames &names)
{
    const std::string name = names.vector;
    switch (checkDesign(in.values, in.d, in.k)) {
    case DesignCheck::fine: return;
    case DesignCheck::notANumber: fail(names.id, "Input " + name + " must not hold NaN."); return;
    case DesignCheck::outOfRange: fail(names.id, "Input " + name + " must lie in [0, 1]."); return;
    case DesignCheck::tooManyCertain:
        fail(badK, "Input K is smaller than the number of items with " + name + " = 1.");
        return;
    case DesignCheck::tooFewPossible:
        fail(badK, "Input K is larger than the number of items with " + name + " > 0.");
        return;
    }
}

}  // namespace

DesignInput readDesign(int outputCount, int inputCount, const mxArray *inputs[], const DesignNames &names)
{
    const DesignInput in = readVectorAndSize(outputCount, inputCount, inputs, names);
    checkValues(in, names);
    return in;
}

DesignInput readVectorAndSize(int outputCount, int inputCount, const mxArray *inputs[], const DesignNames &names)
{
    if (inputCount != 2)
        mexErrMsgIdAndTxt(badInput, "2 inputs required.");
    if (outputCount > names.outputs)
        mexErrMsgIdAndTxt(badInput, names.outputs == 1 ? "At most 1 output allowed." : "At most %d outputs allowed.",
                          names.outputs);
    checkVector(inputs[0], names);
    DesignInput in;
    in.d = static_cast<int64_t>(mxGetNumberOfElements(inputs[0]));
    in.k = sizeOf(inputs[1], in.d, names);
    in.values = doublesOf(inputs[0], in.d);
    return in;
}

mxArray *designColumn(int64_t d)
{
    return mxCreateDoubleMatrix_700(static_cast<mwSize>(d), 1, mxREAL);
}

