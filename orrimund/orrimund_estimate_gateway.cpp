// [total, se, info] = OrrimundEstimate(p, K, units, y, 'Given', g, ...):
// p and K as the design functions check them, then the samples, y and the
// options ('Given' required); then the estimates of every sample.
#include "call_record.h"
#include "design/design_estimates.h"
#include "design_arguments.h"
#include "design_options.h"
#include "edge.h"
#include "host_scratch.h"
#include "unit_arguments.h"

#include <cmath>

namespace {

const char *methodName(VarianceForm form)
{
    return form == VarianceForm::syg ? "syg" : form == VarianceForm::ht ? "ht" : "hajek";
}

mxArray *matrix(int64_t rows, int64_t columns)
{
    return mxCreateDoubleMatrix_700(static_cast<mwSize>(rows), static_cast<mwSize>(columns), mxREAL);
}

// The square root of each variance, NaN for a negative one (the HT form's can be).
mxArray *rootsOf(const mxArray *variance)
{
    mxArray *out = matrix(static_cast<int64_t>(mxGetM(variance)), static_cast<int64_t>(mxGetN(variance)));
    const double *v = mxGetPr(variance);
    double *root = mxGetPr(out);
    // The comparison is also false for a NaN variance, so that gives NaN too; a variance of 0
    // gives 0.
    for (size_t i = 0; i < mxGetNumberOfElements(variance); ++i)
        root[i] = v[i] >= 0 ? std::sqrt(v[i]) : NAN;
    return out;
}

// Takes over variance, hajekMean and pik: mxSetField stores the pointer without copying, so the
// struct owns them afterwards and the caller must not destroy them. total is only read.
mxArray *infoOf(const mxArray *total, mxArray *variance, mxArray *hajekMean, mxArray *hajekVariance, mxArray *pik,
                int64_t d, VarianceForm form)
{
    const char *fields[] = {"mean", "hajekMean", "hajekSE", "variance", "pik", "method"};
    mxArray *info = mxCreateStructMatrix(1, 1, 6, fields);
    // total is already the call's first output, so the division by d is done on a duplicate.
    mxArray *mean = mxDuplicateArray(total);
    for (size_t i = 0; i < mxGetNumberOfElements(mean); ++i)
        mxGetPr(mean)[i] /= static_cast<double>(d);
    mxSetField(info, 0, "mean", mean);
    mxSetField(info, 0, "hajekMean", hajekMean);
    mxSetField(info, 0, "hajekSE", rootsOf(hajekVariance));
    // Only its roots go into the struct, so nothing else would own this array.
    mxDestroyArray(hajekVariance);
    mxSetField(info, 0, "variance", variance);
    mxSetField(info, 0, "pik", pik);
    mxSetField(info, 0, "method", mxCreateString(methodName(form)));
    return info;
}

}  // namespace

MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    requireCallShape(outputCount, inputCount, {4, -1, 3, Msg::estimateCall, Msg::outputsAllowed});
    DesignInput in = readDesign(inputs, designP);
    const SampleInput samples = readSamples(inputs[2], in.values, in.d, in.k);
    const ValueInput values = readValues(inputs[3], in.d, samples);
    const DesignOptions options = readDesignOptions(inputs, 4, inputCount, true);
    if (!options.hasGiven)
        fail(Msg::givenRequired);
    CallRecord call;
    // Comes after every argument has been read, so a missing 'Given' ends the call before this
    // work starts.
    if (options.given == GivenAs::inclusion)
        workingOfTargets(in, designP, &call);
    const int64_t m = samples.samples, q = values.variables;
    mxArray *total = matrix(m, q), *variance = matrix(m, q), *hajekMean = matrix(m, q), *hajekVariance = matrix(m, q);
    mxArray *pik = matrix(m, in.k);
    const EstimateResults results{mxGetPr(total), mxGetPr(variance), mxGetPr(hajekMean), mxGetPr(hajekVariance),
                                  mxGetPr(pik)};
    // The products are taken in double because they could overflow int64_t. With m = 1000, k = 10
    // and q = 1, pairs is 1000 * 10 * 10 * 4 = 400000; d = 100 then adds 100 * 11 * 16 = 17600 to
    // work.
    const double pairs = static_cast<double>(m) * static_cast<double>(in.k) * static_cast<double>(in.k) *
                         static_cast<double>(2 * q + 2);
    const double work = static_cast<double>(in.d) * static_cast<double>(in.k + 1) * 16 + pairs;
    // Converting a double beyond int64_t's range is undefined, so larger estimates are capped at
    // 2^62.
    const Workers workers = workersFor(&call, work < 0x1p62 ? static_cast<int64_t>(work) : int64_t{1} << 62);
    designEstimates(in.values, in.d, in.k, EstimateSamples{samples.units, m, in.k}, EstimateValues{values.y, values.rows, q},
                    options.variance, hostScratch(), workers, results);
    // Scratch goes back before the interrupt check, which may end the call without returning here.
    releaseScratch(values.y);
    releaseScratch(samples.units);
    releaseScratch(in.values);
    endIfInterrupted(&call);
    // Set even when outputCount is 0, since the host then shows it as ans.
    outputs[0] = total;
    if (outputCount >= 2)
        outputs[1] = rootsOf(variance);
    if (outputCount >= 3) {
        outputs[2] = infoOf(total, variance, hajekMean, hajekVariance, pik, in.d, options.variance);
        // Returns early because infoOf has already stored or destroyed the four arrays that the
        // loop below would destroy again.
        return;
    }
    for (mxArray *unused : {variance, hajekMean, hajekVariance, pik})
        mxDestroyArray(unused);
}
