/*
 * Checks the inputs of an image call and reduces them to plain views, pointers and sizes.
 * readImageItems does its checks first and converts values last, so a failed check leaves no
 * converted copy behind. Pass its result to releaseImageItems when the values are no longer
 * needed, since locations and colors may point into the copies.
 */
#include "image_arguments.h"

#include "edge.h"
#include "field_inputs.h"
#include "host_scratch.h"

namespace {

// Widths and rows up to 2^31 - 1, the most the hosts' 32-bit dimensions hold.
constexpr WholeRange dimensionRange{0, 0x1p31 - 1, 0x7FFFFFFF};

}  // namespace

ArrayView readImage(const mxArray *img)
{
    requireFullValues(img, CharInput::refused, Msg::imageClass, Msg::imageClass);
    if (mxIsComplex(img) || mxGetNumberOfDimensions(img) > 2)
        fail(Msg::imageClass);
    return viewOf(img);
}

// Images hold at most 2^48 pixels: rows * width stays exact, and no host
// allocates more.
ImageItems readImageItems(int inputCount, const mxArray *inputs[])
{
    const mxArray *locations = inputs[0], *colors = inputs[1];
    ImageItems items{static_cast<int64_t>(mxGetM(locations)), nullptr, nullptr, 0, -1, {nullptr, nullptr}};
    requireFullValues(locations, CharInput::refused, Msg::locationsClass, Msg::locationsClass);
    // An n x 0 matrix has n rows but no element to read, so it is refused before any value is
    // wanted.
    if (items.n > 0 && mxGetN(locations) == 0)
        fail(Msg::locationsColumns);
    requireFullValues(colors, CharInput::refused, Msg::colorsClass, Msg::colorsClass);
    // Extra colors are accepted, as just the first n are read.
    if (static_cast<int64_t>(mxGetNumberOfElements(colors)) < items.n)
        fail(Msg::colorsCount);
    items.width = static_cast<int64_t>(readWholeScalar(inputs[2], dimensionRange, Msg::imageWidth, Msg::imageWidth));
    if (items.width == 0)
        fail(Msg::imageWidth);
    if (inputCount == 4) {
        items.rows = static_cast<int64_t>(readWholeScalar(inputs[3], dimensionRange, Msg::imageRows, Msg::imageRows));
        // The limit itself is allowed: 2^24 rows of width 2^24 make exactly 2^48 pixels and pass.
        if (static_cast<double>(items.rows) * static_cast<double>(items.width) > 0x1p48)
            fail(Msg::imagePixels);
    }
    if (items.n > 0) {
        items.locations = readDoubles(locations, items.n, &items.copies[0]);
        items.colors = readDoubles(colors, items.n, &items.copies[1]);
    }
    return items;
}

void releaseImageItems(ImageItems *items)
{
    // The loop takes each pointer by reference so that setting it to null changes the struct and
    // leaves no stale copy pointer.
    for (void *&copy : items->copies) {
        releaseScratch(copy);
        copy = nullptr;
    }
}
