// [locations, colors, width] = CalvettaImage(img) and img =
// CalvettaImage(locations, colors, width, rows): an image's pixels as the
// field functions' items, row by row, and back (image/image_items.h).
#include "edge.h"
#include "host_scratch.h"
#include "image/image_items.h"
#include "image_arguments.h"

#include "mex_api.h"

namespace {

// The counts alone choose the direction: one input is an image to take apart, three or four are
// items to put together. Two inputs, or a second output when building an image, match neither.
void checkCall(int outputCount, int inputCount)
{
    const bool toItems = inputCount == 1 && outputCount <= 3;
    const bool toImage = (inputCount == 3 || inputCount == 4) && outputCount <= 1;
    if (!toItems && !toImage)
        fail(Msg::imageCall);
}

mxArray *column(int64_t n) { return mxCreateDoubleMatrix_700(static_cast<mwSize>(n), 1, mxREAL); }

void imageToItemsCall(int outputCount, mxArray *outputs[], const mxArray *img)
{
    const ArrayView view = readImage(img);
    const int64_t n = countImageItems(view);
    // Both columns are made even where colors was not asked for, because imageToItems is given a
    // place for each; the unused one is destroyed below.
    mxArray *locations = column(n), *colors = column(n);
    imageToItems(view, mxGetPr(locations), mxGetPr(colors));
    outputs[0] = locations;
    if (outputCount >= 2)
        outputs[1] = colors;
    else
        mxDestroyArray(colors);
    if (outputCount >= 3) {
        outputs[2] = mxCreateDoubleMatrix_700(1, 1, mxREAL);
        *mxGetPr(outputs[2]) = static_cast<double>(view.cols);
    }
}

void itemsToImageCall(mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    ImageItems items = readImageItems(inputCount, inputs);
    // A negative items.rows means no row count was given, so it is derived from the locations and
    // the width.
    const int64_t rows = items.rows >= 0 ? items.rows : rowsForItems(items.n, items.locations, items.width);
    // Multiplied as doubles, so that a huge derived row count is refused before rows * items.width
    // is formed in int64_t, where it could overflow.
    if (items.rows < 0 && static_cast<double>(rows) * static_cast<double>(items.width) > 0x1p48)
        fail(Msg::imagePixels);
    // A zero-based item index, negative where every location fits; the message counts from 1.
    const int64_t outside = firstItemOutside(items.n, items.locations, rows * items.width);
    if (outside >= 0)
        fail(Msg::imageOutside, static_cast<long long>(outside + 1));
    mxArray *img = mxCreateDoubleMatrix_700(static_cast<mwSize>(rows), static_cast<mwSize>(items.width), mxREAL);
    // One bit a pixel in 64-bit words, the + 1 covering a partial last word: 100 pixels take 100 /
    // 64 + 1 = 2 words, and an empty image still takes one.
    auto *occupied = static_cast<uint64_t *>(takeScratch(
        static_cast<size_t>(rows * items.width / 64 + 1) * sizeof(uint64_t), "Cannot get memory for the image's pixels."));
    const ImagePlacement placed =
        itemsToImage(items.n, items.locations, items.colors, items.width, rows, mxGetPr(img), occupied);
    if (placed.fault == ImageFault::shared)
        fail(Msg::imageShared, static_cast<long long>(placed.item + 1));
    releaseScratch(occupied);
    releaseImageItems(&items);
    outputs[0] = img;
}

}  // namespace

// Every input is checked, in order, before anything is made.
MEX_GATEWAY mexFunction(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    checkCall(outputCount, inputCount);
    if (inputCount == 1)
        imageToItemsCall(outputCount, outputs, inputs[0]);
    else
        itemsToImageCall(outputs, inputCount, inputs);
}
