// An image as the field functions' items, and back. The hosts store an R x w
// matrix column by column, while the field's cells are numbered row by row:
// pixel (i, j) is cell (i - 1) w + j. Reading img(:) would number the cells
// down the columns, a transposed field; these walk the pixels row by row.
#pragma once

#include "array_view.h"

#include <cstdint>

// A pixel that is NaN or 0 is missing: no item.
int64_t countImageItems(const ArrayView &img);

// The items of the image's pixels, row by row: locations their cells, colors
// their values as doubles. n = countImageItems(img) of each.
void imageToItems(const ArrayView &img, double *locations, double *colors);

// Why a set of items cannot be an image.
enum class ImageFault { none, outside, shared };

// The first item (0-based) whose cell, rounded as the field functions round
// it, is outside 1 .. cells; -1 for none. Checked before any image is made.
int64_t firstItemOutside(int64_t n, const double *locations, int64_t cells);

// For the first item on a cell an earlier item took, or outside the image,
// which item (0-based) and what.
struct ImagePlacement {
    ImageFault fault = ImageFault::none;
    int64_t item = -1;
};

// Fills the rows x width image (column-major, NaN where no item) with the
// items' colours; stops at the first item outside cells 1 .. rows width, or
// on a cell an earlier item took. occupied: rows width / 64 + 1 words of
// scratch, any contents.
ImagePlacement itemsToImage(int64_t n, const double *locations, const double *colors, int64_t width, int64_t rows,
                            double *img, uint64_t *occupied);

// The rows an image needs for the items: those up to the highest cell in
// 1 .. 2^31, 0 for none. Items outside are itemsToImage's to report.
int64_t rowsForItems(int64_t n, const double *locations, int64_t width);
