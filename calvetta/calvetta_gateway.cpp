// [L, P] = Calvetta(params, locations, colors). Reads the inputs as doubles,
// creates L and P and runs colorLikelihood.
#include "argument_checks.h"
#include "color_likelihood.h"
#include "host_scratch.h"
#include "interrupt_poll.h"
#include "to_double.h"

#include "mex_api.h"

namespace {

const char *const badInput = "Korvel:Tessaly:BadInput";

void checkCall(int outputCount, int inputCount)
{
    if (inputCount != 3 || outputCount > 2)
        mexErrMsgTxt("Invalid calling method ... must have 3 right hand arguments "
                     "(params, locations, colors) and no more than 2 left hand arguments");
}

// Each check stands before a read that would otherwise run past the data
// or misread it (a sparse array stores only its nonzeros).
void checkReadable(const mxArray *a, const char *failure)
{
    requireFullValues(a, CharInput::refused, badInput, failure, failure);
}

void checkInputs(const mxArray *params, const mxArray *locations, const mxArray *colors, int64_t n)
{
    checkReadable(params, "params must be a full numeric or logical array.");
    if (mxGetNumberOfElements(params) < 2)
        mexErrMsgIdAndTxt(badInput, "params must have at least two elements.");
    checkReadable(locations, "locations must be a full numeric or logical array.");
    if (mxGetN(locations) == 0)
        mexErrMsgIdAndTxt(badInput, "locations must have at least one column.");
    checkReadable(colors, "colors must be a full numeric or logical array.");
    if (static_cast<int64_t>(mxGetNumberOfElements(colors)) < n)
        mexErrMsgIdAndTxt(badInput, "colors must have at least as many elements as locations has rows.");
}

// A row of locations is documented as one item (n is its row count), but a
// user who passes one almost always meant one item per element.
void warnRowLocations(const mxArray *locations)
{
    if (mxGetM(locations) == 1 && mxGetNumberOfElements(locations) > 1)
        mexWarnMsgIdAndTxt("Korvel:Tessaly:RowVectorLocations",
                           "locations is a row vector: it is one item. Use locations(:) for one item per element.");
}

// The first count elements as doubles: the real data itself, or a converted
// copy in scratch memory that *copy is set to.
const double *readDoubles(const mxArray *a, int64_t count, void **copy)
{
    *copy = nullptr;
    if (mxIsDouble(a))
        return mxGetPr(a);
    double *converted = static_cast<double *>(
        takeScratch(static_cast<size_t>(count) * sizeof(double), "Cannot get memory for a converted input."));
    convertToDouble(a, count, converted);
    *copy = converted;
    return converted;
}

// With no items nothing is read: params and colors may be anything.
double likelihoodOf(const mxArray *inputs[], int64_t n, double *probabilities)
{
    if (n == 0)
        return colorLikelihood({0.0, 0.0, 0, nullptr, nullptr, probabilities});
    void *copies[3];
    const double *params = readDoubles(inputs[0], 2, &copies[0]);
    const double *locations = readDoubles(inputs[1], n, &copies[1]);
    const double *colors = readDoubles(inputs[2], n, &copies[2]);
    const Workers workers = hostWorkers(n * static_cast<int64_t>(sizeof(double)));
    const double likelihood =
        colorLikelihood({params[0], params[1], n, locations, colors, probabilities, workers});
    endIfInterrupted(workers);
    for (void *copy : copies)
        mxFree(copy);
    return likelihood;
}

}  // namespace

// The inputs are checked before P is made: its size comes from locations.
MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    checkCall(outputCount, inputCount);
    const int64_t n = static_cast<int64_t>(mxGetM(inputs[1]));
    if (n > 0) {
        checkInputs(inputs[0], inputs[1], inputs[2], n);
        warnRowLocations(inputs[1]);
    }
    mxArray *likelihood = mxCreateDoubleMatrix_700(1, 1, mxREAL);
    mxArray *probabilities = mxCreateDoubleMatrix_700(static_cast<mwSize>(n), 1, mxREAL);
    *mxGetPr(likelihood) = likelihoodOf(inputs, n, mxGetPr(probabilities));
    outputs[0] = likelihood;
    if (outputCount == 2)
        outputs[1] = probabilities;
}
