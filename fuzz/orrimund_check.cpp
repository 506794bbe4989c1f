/*
 * Works out from the call how it must end, then compares the host's result with that. Argument
 * errors come first; a driver plan then tells whether S is a copy, an enumeration or empty. The
 * tests follow the order in which errors win: size guard, driver scratch, bad p, and last the
 * probabilities' own scratch, which is allowed rather than predicted. Only a call that passes them
 * all has its S and P compared with the models.
 */
#include "orrimund_check.h"

#include "fuzz_arrays.h"
#include "fuzz_check.h"
#include "orrimund_errors.h"
#include "subset_plan.h"
#include "subset_model.h"

#include <algorithm>
#include <cstring>

namespace {

using standin::Message;

// The general enumerator (K >= 6) takes [B], [F] and [A] in that order.
const OrrimundMessage generalScratch[] = {OrrimundMessage::noMemoryB, OrrimundMessage::noMemoryF,
                                          OrrimundMessage::noMemoryA};

// The number of the refused mxMalloc picks the message: with K >= 6, 2 gives noMemoryF, while 0, 4
// and 5 give none here. A smaller K expects no driver block, so any refusal is left to the
// probabilities.
std::optional<Message> driverScratchFailure(const FuzzCall &call, const DriverPlan &plan)
{
    const bool general = plan.kind == SubsetCase::enumeration && plan.k >= 6;
    if (!general || call.failingMalloc < 1 || call.failingMalloc > 3)
        return std::nullopt;
    return orrimundMessage(generalScratch[call.failingMalloc - 1]);
}

int driverScratchBlocks(const DriverPlan &plan)
{
    return plan.kind == SubsetCase::enumeration && plan.k >= 6 ? 3 : 0;
}

// memcmp must not be given null pointers even for 0 bytes, so empty data is settled before the
// call.
bool sameBytes(const void *a, const void *b, size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; }

// Compares the whole dimension list, since mxGetN folds later dimensions into one count and would
// let a 2 x 2 x 2 array pass as 2 x 4.
bool twoDimensional(const mxArray *s, int64_t rows, int64_t cols)
{
    return standin::dimensions(s) == std::vector<int64_t>{rows, cols};
}

// The copy cases return X's data, imaginary part included, as a true column
// or row whatever X's dimensions.
void checkCopy(const mxArray *x, const mxArray *s, int64_t rows, int64_t cols)
{
    require(twoDimensional(s, rows, cols), "copy: shape");
    require(mxIsComplex(s) == mxIsComplex(x), "copy: complexity");
    const size_t bytes = mxGetNumberOfElements(x) * mxGetElementSize(x);
    require(sameBytes(mxGetData(s), mxGetData(x), bytes), "copy: data");
    if (mxIsComplex(x))
        require(sameBytes(mxGetImagData(s), mxGetImagData(x), bytes), "copy: imaginary part");
}

// N = 4 and K = 2 must give a real 6 x 2 S, even from a complex X. The model works on raw bytes of
// the element width, so the comparison needs no case per class.
void checkEnumeration(const mxArray *x, const mxArray *s, const DriverPlan &plan)
{
    const int64_t rows = modelBinomial(static_cast<int>(plan.n), static_cast<int>(plan.k));
    require(twoDimensional(s, rows, plan.k), "enumeration: shape");
    require(!mxIsComplex(s), "enumeration: complex");
    const size_t w = mxGetElementSize(x);
    const auto *from = static_cast<const unsigned char *>(mxGetData(x));
    const std::vector<unsigned char> source(from, from + plan.n * w);
    const auto want = modelDestination(source, w, static_cast<int>(plan.n), static_cast<int>(plan.k));
    require(sameBytes(mxGetData(s), want.data(), want.size()), "enumeration: S differs from the model");
}

void checkSubsets(const mxArray *x, const mxArray *s, const DriverPlan &plan)
{
    require(s != nullptr, "no S");
    require(mxGetClassID(s) == mxGetClassID(x), "S: class");
    switch (plan.kind) {
    case SubsetCase::column: return checkCopy(x, s, plan.n, 1);
    case SubsetCase::row: return checkCopy(x, s, 1, plan.n);
    case SubsetCase::enumeration: return checkEnumeration(x, s, plan);
    default:
        require(twoDimensional(s, 0, 0) && !mxIsComplex(s), "S: not 0 x 0");
    }
}

// Only the probabilities' scratch may still refuse, past the driver's blocks.
void checkLateFailure(const FuzzCall &call, const DriverPlan &plan, const standin::CallResult &result)
{
    // With K = 6, refusals 1 to 3 belong to the driver, so only 4 or more can reach P; with K = 3
    // any nonzero one can.
    const bool allowed = call.outputCount == 2 && call.failingMalloc > driverScratchBlocks(plan) &&
                         *result.error == orrimundMessage(OrrimundMessage::noMemoryForP);
    if (!allowed)
        fuzzFailure("unexpected " + describe(result.error));
    require(result.outputs.empty(), "an error returned outputs");
}

// p of one row and more than one element: read as one item, with a warning.
bool rowOfMany(const mxArray *p)
{
    return mxGetM(p) == 1 && mxGetNumberOfElements(p) > 1;
}

void checkSuccess(const FuzzCall &call, const DriverPlan &plan, const standin::CallResult &result)
{
    // A call that asks for 0 outputs must still return S, which the host would put in ans.
    require(result.outputs.size() == static_cast<size_t>(std::max(call.outputCount, 1)), "output count");
    checkSubsets(call.inputs[0].get(), result.outputs[0].get(), plan);
    if (call.outputCount == 2)
        checkSubsetProbabilities(result.outputs[0].get(), call.inputs[2].get(), result.outputs[1].get());
    require(result.scratchHeld == 0, "a successful call still holds scratch");
}

}  // namespace

void checkOrrimund(const FuzzCall &call, const standin::CallResult &result)
{
    if (const auto error = argumentError(call))
        return require(expectError(result, *error));
    const DriverPlan plan = planDriver(call);
    std::vector<Message> warnings;
    if (plan.kind == SubsetCase::shortInput)
        warnings.push_back(orrimundMessage(OrrimundMessage::shortInput));
    // The row-vector warning is due only once S exists: a guard or scratch refusal ends the call
    // before p is looked at.
    const bool madeS = !(plan.kind == SubsetCase::enumeration && guardRefuses(plan)) && !driverScratchFailure(call, plan);
    const OrrimundCheck &pCheck = orrimundCheck(OrrimundMessage::badP);
    if (madeS && call.outputCount == 2 && !pCheck.fails(call.outputCount, call.inputs) && rowOfMany(call.inputs[2].get()))
        warnings.push_back(orrimundMessage(OrrimundMessage::rowVectorP));
    // Compared before the errors below, so a call that ends in one of them must still have given
    // exactly these warnings, in this order.
    require(result.warnings == warnings, "warnings");
    if (plan.kind == SubsetCase::enumeration && guardRefuses(plan))
        return require(expectError(result, orrimundMessage(OrrimundMessage::tooLargeOutput)));
    if (const auto failure = driverScratchFailure(call, plan))
        return require(expectError(result, *failure));
    if (pCheck.fails(call.outputCount, call.inputs))
        return require(expectError(result, pCheck.message));
    if (result.error)
        return checkLateFailure(call, plan, result);
    checkSuccess(call, plan, result);
}
