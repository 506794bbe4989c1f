// Row by row over column-major data: each pass takes a band of rows across
// all columns, so that a band's reads stay within a few cache lines a column.
#include "image_items.h"

#include "cells/grid_rounding.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// v != v holds only for NaN. For integer and logical elements it is false, so one template serves
// them alongside the floating types.
template <typename T>
bool missing(T v)
{
    return v == T(0) || v != v;
}

const int64_t band = 64;

template <typename T, typename Visit>
void eachPixel(const T *data, int64_t rows, int64_t cols, Visit &&visit)
{
    if (cols == 0)
        return;  // an image of no columns may have more rows than could be walked
    // Bands run from the top down and each finishes its rows in order, so the visits as a whole go
    // row by row: 100 rows make bands 0 to 63 and 64 to 99. imageToItems relies on this order for
    // its numbering.
    for (int64_t top = 0; top < rows; top += band)
        for (int64_t i = top; i < rows && i < top + band; ++i)
            for (int64_t j = 0; j < cols; ++j)
                visit(i, j, data[i + j * rows]);
}

}  // namespace

int64_t countImageItems(const ArrayView &img)
{
    int64_t count = 0;
    visitElements(img, [&](const auto *data) {
        eachPixel(data, img.rows, img.cols, [&](int64_t, int64_t, auto v) { count += !missing(v); });
    });
    return count;
}

void imageToItems(const ArrayView &img, double *locations, double *colors)
{
    int64_t k = 0;
    visitElements(img, [&](const auto *data) {
        eachPixel(data, img.rows, img.cols, [&](int64_t i, int64_t j, auto v) {
            if (missing(v))
                return;
            // With 0-based i = 2 and j = 3 in an image of 5 columns, the cell is 2 * 5 + 3 + 1 =
            // 14.
            locations[k] = static_cast<double>(i * img.cols + j + 1);
            colors[k] = static_cast<double>(v);
            ++k;
        });
    });
}

int64_t firstItemOutside(int64_t n, const double *locations, int64_t cells)
{
    for (int64_t s = 0; s < n; ++s) {
        const int64_t cell = addHalfTruncate(locations[s]);
        if (cell < 1 || cell > cells)
            return s;
    }
    return -1;
}

ImagePlacement itemsToImage(int64_t n, const double *locations, const double *colors, int64_t width, int64_t rows,
                            double *img, uint64_t *occupied)
{
    const int64_t cells = rows * width;
    for (int64_t i = 0; i < cells; ++i)
        img[i] = std::numeric_limits<double>::quiet_NaN();
    // One bit per cell marks those taken. The extra word covers the remainder when cells is not a
    // multiple of 64.
    std::memset(occupied, 0, static_cast<size_t>(cells / 64 + 1) * sizeof(uint64_t));
    for (int64_t s = 0; s < n; ++s) {
        const int64_t cell = addHalfTruncate(locations[s]);
        if (cell < 1 || cell > cells)
            return {ImageFault::outside, s};
        const int64_t c = cell - 1;
        // Cell index 70 is bit 6 of word 1. A fault returns at once and leaves the earlier items
        // in the image.
        if (occupied[c >> 6] & (uint64_t{1} << (c & 63)))
            return {ImageFault::shared, s};
        occupied[c >> 6] |= uint64_t{1} << (c & 63);
        // Index 13 with width 5 is row 2, column 3, which in 4 rows is stored at 2 + 3 * 4 = 14.
        img[c / width + (c % width) * rows] = colors[s];
    }
    return {};
}

int64_t rowsForItems(int64_t n, const double *locations, int64_t width)
{
    int64_t highest = 0;
    for (int64_t s = 0; s < n; ++s) {
        const int64_t cell = addHalfTruncate(locations[s]);
        highest = cell > highest ? cell : highest;
    }
    // Rounds up: a highest cell of 11 at width 5 needs 15 / 5 = 3 rows, and 0 gives none.
    return (highest + width - 1) / width;
}
