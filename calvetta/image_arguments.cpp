#include "image_arguments.h"

#include "argument_checks.h"
#include "element_type.h"
#include "host_scratch.h"
#include "to_double.h"

namespace {

const char *const badInput = "Korvel:Tessaly:BadInput";

bool realNumericScalar(const mxArray *a)
{
    return mxIsNumeric(a) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == 1;
}

// A whole number up to most (in a double) or of a 64-bit class; else the call ends.
int64_t wholeInput(const mxArray *a, double most, const char *failure)
{
    uint64_t value = 0;
    if (!realNumericScalar(a) || !wholeScalarOf(a, most, &value) || static_cast<double>(value) > most)
        mexErrMsgIdAndTxt(badInput, failure);
    return static_cast<int64_t>(value);
}

const double *asDoubles(const mxArray *a, int64_t count, void **copy)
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

}  // namespace

ArrayView readImage(const mxArray *img)
{
    const char *failure = "img must be a real, full numeric or logical matrix.";
    requireFullValues(img, CharInput::refused, badInput, failure, failure);
    if (mxIsComplex(img) || mxGetNumberOfDimensions(img) > 2)
        mexErrMsgIdAndTxt(badInput, failure);
    return viewOf(img);
}

// Images hold at most 2^48 pixels: rows * width stays exact, and no host
// allocates more.
ImageItems readImageItems(int inputCount, const mxArray *inputs[])
{
    const mxArray *locations = inputs[0], *colors = inputs[1];
    ImageItems items{static_cast<int64_t>(mxGetM(locations)), nullptr, nullptr, 0, -1, {nullptr, nullptr}};
    requireFullValues(locations, CharInput::refused, badInput, "locations must be a full numeric or logical array.",
                      "locations must be a full numeric or logical array.");
    if (items.n > 0 && mxGetN(locations) == 0)
        mexErrMsgIdAndTxt(badInput, "locations must have at least one column.");
    requireFullValues(colors, CharInput::refused, badInput, "colors must be a full numeric or logical array.",
                      "colors must be a full numeric or logical array.");
    if (static_cast<int64_t>(mxGetNumberOfElements(colors)) < items.n)
        mexErrMsgIdAndTxt(badInput, "colors must have at least as many elements as locations has rows.");
    items.width = wholeInput(inputs[2], 0x1p31 - 1, "width must be a whole number from 1 to 2^31 - 1.");
    if (items.width == 0)
        mexErrMsgIdAndTxt(badInput, "width must be a whole number from 1 to 2^31 - 1.");
    if (inputCount == 4) {
        items.rows = wholeInput(inputs[3], 0x1p31 - 1, "rows must be a whole number from 0 to 2^31 - 1.");
        if (static_cast<double>(items.rows) * static_cast<double>(items.width) > 0x1p48)
            mexErrMsgIdAndTxt(badInput, "The image must have at most 2^48 pixels (rows * width).");
    }
    if (items.n > 0) {
        items.locations = asDoubles(locations, items.n, &items.copies[0]);
        items.colors = asDoubles(colors, items.n, &items.copies[1]);
    }
    return items;
}

void releaseImageItems(ImageItems *items)
{
    for (void *&copy : items->copies) {
        releaseScratch(copy);
        copy = nullptr;
    }
}
