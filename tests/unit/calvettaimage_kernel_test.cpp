// An image as items and back: pixels row by row whatever the host's
// column-major order, missing pixels (NaN, 0) no item, every class read;
// and the faults that make items no image.
#include "image/image_items.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// The tests call the image kernel directly on plain vectors, which viewOf wraps as an ArrayView
// without copying, so the vector must outlive the view. An image is first counted with
// countImageItems, which gives the size the caller's arrays need before imageToItems fills them.
// On the way back rowsForItems finds the height and itemsToImage fills the pixels, using a
// caller's array of 64-bit words as its record of occupied cells. The last test checks the fault
// and the item that itemsToImage reports.
template <typename T>
ArrayView viewOf(const std::vector<T> &data, ElementClass cls, int64_t rows, int64_t cols)
{
    return {data.data(), rows * cols, cls, sizeof(T), rows, cols};
}

TEST(CalvettaImageKernel, PixelsRowByRow)
{
    // [1 2 0; NaN 5 6] stored column by column.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The second row starts at cell 4, which is the NaN, so its items are cells 5 and 6. The
    // colours were chosen equal to their cell numbers, so a pixel read from the wrong place shows
    // in both vectors.
    const std::vector<double> img{1, nan, 2, 5, 0, 6};
    const ArrayView view = viewOf(img, ElementClass::float64, 2, 3);
    ASSERT_EQ(countImageItems(view), 4);
    std::vector<double> locations(4), colors(4);
    imageToItems(view, locations.data(), colors.data());
    EXPECT_EQ(locations, (std::vector<double>{1, 2, 5, 6}));
    EXPECT_EQ(colors, (std::vector<double>{1, 2, 5, 6}));
    // The arrays from the first image are reused and are longer than needed here, so only the
    // first two entries are checked.
    const std::vector<uint8_t> bytes{3, 0, 0, 7};
    const ArrayView small = viewOf(bytes, ElementClass::uint8, 2, 2);
    ASSERT_EQ(countImageItems(small), 2);
    imageToItems(small, locations.data(), colors.data());
    EXPECT_EQ(locations[0], 1);
    EXPECT_EQ(locations[1], 4);
    EXPECT_EQ(colors[1], 7);
}

// Image, items, image: the same pixels, on bands taller than one.
TEST(CalvettaImageKernel, RoundTrip)
{
    std::mt19937_64 g(71);
    const int64_t rows = 150, cols = 37;
    std::vector<float> img(static_cast<size_t>(rows * cols));
    for (float &v : img)
        v = static_cast<float>(std::uniform_int_distribution<int>(0, 3)(g));
    const ArrayView view = viewOf(img, ElementClass::float32, rows, cols);
    const int64_t n = countImageItems(view);
    std::vector<double> locations(static_cast<size_t>(n)), colors(static_cast<size_t>(n));
    imageToItems(view, locations.data(), colors.data());
    // Strictly rising locations mean that the pixels were taken in row order and that no cell came
    // twice, whatever the order of storage.
    for (int64_t s = 1; s < n; ++s)
        EXPECT_LT(locations[s - 1], locations[s]);
    // Rows are visited from the top, so the last nonzero pixel met leaves its row number, counted
    // from 1.
    int64_t lastRow = 0;
    for (int64_t i = 0; i < rows; ++i)
        for (int64_t j = 0; j < cols; ++j)
            lastRow = img[i + j * rows] != 0 ? i + 1 : lastRow;
    EXPECT_EQ(rowsForItems(n, locations.data(), cols), lastRow);
    std::vector<double> back(static_cast<size_t>(rows * cols));
    // One bit a pixel, rounded up to whole words: 5550 pixels give 5550 / 64 + 1 = 87 words, or
    // 5568 bits.
    std::vector<uint64_t> occupied(static_cast<size_t>(rows * cols / 64 + 1));
    // The width goes before the rows here, the reverse of viewOf. Both are int64_t, so the
    // compiler would not notice a swap.
    const ImagePlacement placed = itemsToImage(n, locations.data(), colors.data(), cols, rows, back.data(), occupied.data());
    EXPECT_EQ(placed.fault, ImageFault::none);
    for (size_t i = 0; i < img.size(); ++i)
        EXPECT_TRUE(img[i] == 0 ? std::isnan(back[i]) : back[i] == img[i]) << i;
}

TEST(CalvettaImageKernel, ItemsThatAreNoImage)
{
    // The image is 2 rows of 3, so 6 pixels and a single word of occupied bits are enough. Both
    // buffers serve all three calls and are not cleared between them.
    std::vector<double> img(6);
    std::vector<uint64_t> occupied(1);
    const std::vector<double> colors{1, 2, 3};
    // Cell 7 is one past the 6 cells, 2.4 rounds to the cell 2 already taken, and -1 lies below
    // the first cell.
    const std::vector<double> outside{1, 7, 2}, shared{2, 3, 2.4}, negative{1, -1, 3};
    ImagePlacement p = itemsToImage(3, outside.data(), colors.data(), 3, 2, img.data(), occupied.data());
    EXPECT_EQ(p.fault, ImageFault::outside);
    // The kernel counts items from 0, so this is the second item.
    EXPECT_EQ(p.item, 1);
    p = itemsToImage(3, shared.data(), colors.data(), 3, 2, img.data(), occupied.data());
    EXPECT_EQ(p.fault, ImageFault::shared);
    EXPECT_EQ(p.item, 2);
    EXPECT_EQ(itemsToImage(3, negative.data(), colors.data(), 3, 2, img.data(), occupied.data()).fault,
              ImageFault::outside);
    // Cell 7 at width 3 falls in row (7 - 1) / 3 + 1 = 3, though the image above had only 2 rows.
    // No items give no rows.
    EXPECT_EQ(rowsForItems(3, outside.data(), 3), 3);
    EXPECT_EQ(rowsForItems(0, outside.data(), 3), 0);
}

}  // namespace
