// CalvettaImage through the stand-in host: images of every class to items
// and back against the plain rule (pixel (i, j) is cell (i - 1) w + j, NaN
// and 0 missing), the checks in their order, and the scratch given back.
#include "error_cases.h"
#include "standin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using standin::Array;
using standin::makeColumn;
using standin::makeScalar;

// Each test drives mexFunction through standin::call, the way a host would call it. The round-trip
// test builds an image, checks its items against itemsOf, then feeds those outputs back as inputs
// and compares the rebuilt pixels. The other two tests pass hand-made arguments: one pairs faulty
// calls with the message expected for each, the other checks which elements of valid but oddly
// shaped inputs are read. The NaN here is planted as a missing pixel.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Joins the module's prefix to the condition, so bad("BadInput", ...) expects the identifier
// Korvel:Tessaly:BadInput. Both the identifier and the text belong to the expected message.
standin::Message bad(const char *condition, const char *text)
{
    return {std::string("Korvel:Tessaly:") + condition, text};
}

// The two vectors run in parallel: colors[s] is the pixel at cell locations[s].
struct Items {
    std::vector<double> locations, colors;
};

// The plain rule, over the pixels in row-major order.
Items itemsOf(const std::vector<double> &img, int64_t rows, int64_t cols)
{
    Items items;
    for (int64_t i = 0; i < rows; ++i)
        for (int64_t j = 0; j < cols; ++j) {
            // The pixel is read in column order but numbered in row order. In a 7 by 5 image, i =
            // 1 and j = 2 read element 1 + 2 * 7 = 15 and give location 1 * 5 + 2 + 1 = 8.
            const double v = img[static_cast<size_t>(i + j * rows)];
            // NaN compares unequal to everything, itself included, so it needs its own test beside
            // the one for 0.
            if (v == 0 || std::isnan(v))
                continue;
            items.locations.push_back(static_cast<double>(i * cols + j + 1));
            items.colors.push_back(v);
        }
    return items;
}

TEST(CalvettaImageGateway, ImagesOfEveryClassToItemsAndBack)
{
    std::mt19937_64 g(1);
    const mxClassID classes[] = {mxDOUBLE_CLASS, mxSINGLE_CLASS, mxUINT8_CLASS, mxINT16_CLASS, mxLOGICAL_CLASS};
    // Beside ordinary sizes these cover a single row, a single column, no rows and no columns. An
    // empty image must still give its width and empty items rather than an error.
    const int64_t shapes[][2] = {{7, 5}, {1, 9}, {9, 1}, {0, 4}, {3, 0}, {70, 130}};
    for (mxClassID cls : classes)
        for (const auto &shape : shapes) {
            const int64_t rows = shape[0], cols = shape[1];
            std::vector<double> img(static_cast<size_t>(rows * cols));
            // Small whole numbers are held exactly by every class listed, so the comparisons below
            // can be exact. Zeros turn up often enough to leave missing pixels, and a logical
            // image gets only 0 and 1.
            for (double &v : img)
                v = std::uniform_int_distribution<int>(0, cls == mxLOGICAL_CLASS ? 1 : 4)(g);
            // Integer and logical classes cannot hold a NaN, so it is planted in the double image
            // only. The two shapes without pixels have no first element to set.
            if (cls == mxDOUBLE_CLASS && !img.empty())
                img[0] = nan;
            const standin::CallResult r =
                standin::call(mexFunction, 3, {standin::makeConverted(cls, rows, cols, img)});
            ASSERT_FALSE(r.error) << describe(r.error);
            const Items expected = itemsOf(img, rows, cols);
            EXPECT_EQ(standin::values<double>(r.outputs[0]), expected.locations);
            EXPECT_EQ(standin::values<double>(r.outputs[1]), expected.colors);
            // Locations stay a single column even when there are no items, so an empty result is 0
            // by 1.
            EXPECT_EQ(mxGetN(r.outputs[0].get()), 1u);
            EXPECT_EQ(standin::values<double>(r.outputs[2]), std::vector<double>{static_cast<double>(cols)});
            // The way back needs a width of at least 1, so an image without columns has no return
            // trip.
            if (cols == 0)
                continue;
            // Back, with and without the rows.
            for (bool given : {true, false}) {
                // The module's own outputs become its inputs, which also shows that what one
                // direction gives the other accepts.
                std::vector<Array> in{r.outputs[0], r.outputs[1], makeScalar(static_cast<double>(cols))};
                if (given)
                    in.push_back(makeScalar(static_cast<double>(rows)));
                const standin::CallResult back = standin::call(mexFunction, 1, in);
                ASSERT_FALSE(back.error) << describe(back.error);
                EXPECT_EQ(back.scratchHeld, 0u);
                const std::vector<double> pixels = standin::values<double>(back.outputs[0]);
                const int64_t height = static_cast<int64_t>(mxGetM(back.outputs[0].get()));
                // Without the rows argument the height can come only from the items, so missing
                // rows at the bottom of the image are lost. With it the height must be exact.
                EXPECT_TRUE(given ? height == rows : height <= rows);
                for (int64_t k = 0; k < height * cols; ++k) {
                    const double v = img[static_cast<size_t>(k)];
                    // A missing pixel comes back as NaN even where the image held 0, so the trip
                    // keeps which pixels are missing but not how they were marked.
                    EXPECT_TRUE(v == 0 || std::isnan(v) ? std::isnan(pixels[k]) : pixels[k] == v) << k;
                }
            }
        }
}

TEST(CalvettaImageGateway, ChecksComeInTheirOrder)
{
    // The text array is refused wherever a number is wanted. Put in several places at once, it
    // shows which argument is checked first.
    const Array one = makeScalar(1), two = makeColumn({1, 2}), text = standin::makeArray(mxCHAR_CLASS, 1, 2);
    const standin::Message count =
        bad("BadNInput", "CalvettaImage takes 1 input (img) and gives at most 3 outputs (locations, colors, width), "
                         "or takes 3 or 4 inputs (locations, colors, width, rows) and gives 1 output (img).");
    const standin::Message image = bad("BadInput", "img must be a real, full numeric or logical matrix.");
    const standin::Message width = bad("BadInput", "width must be a whole number from 1 to 2^31 - 1.");
    // The 2 by 4 array is given the dimensions 2 by 2 by 2, which hold the same 8 elements, so
    // only the number of dimensions is at fault.
    Array cube = standin::makeArray(mxDOUBLE_CLASS, 2, 4);
    const mwSize dims[3] = {2, 2, 2};
    mxSetDimensions_700(cube.get(), dims, 3);
    // Each case holds the inputs, the number of outputs asked for and the message. Later arguments
    // are often bad too, so moving a check changes the message. Some values sit just past a limit:
    // 2^31 is one above the greatest width, and cell 9 is one past the 8 cells of 4 rows by 2. The
    // location 1.6 rounds to 2, the cell the first item already holds.
    const std::vector<ErrorCase> cases{
        {{}, 1, count},
        {{one, one}, 1, count},
        {{one}, 4, count},
        {{one, one, one}, 2, count},
        {{one, one, one, one, one}, 1, count},
        {{text}, 1, image},
        {{standin::makeArray(mxDOUBLE_CLASS, 2, 2, true)}, 1, image},
        {{cube}, 1, image},
        {{text, text, text}, 1, bad("BadInput", "locations must be a full numeric or logical array.")},
        {{standin::makeArray(mxDOUBLE_CLASS, 2, 0), text, text}, 1,
         bad("BadInput", "locations must have at least one column.")},
        {{two, text, text}, 1, bad("BadInput", "colors must be a full numeric or logical array.")},
        {{two, one, text}, 1, bad("BadInput", "colors must have at least as many elements as locations has rows.")},
        {{two, two, text}, 1, width},
        {{two, two, makeScalar(0)}, 1, width},
        {{two, two, makeScalar(2.5)}, 1, width},
        {{two, two, makeScalar(0x1p31)}, 1, width},
        {{two, two, makeScalar(2), makeScalar(-1)}, 1, bad("BadInput", "rows must be a whole number from 0 to 2^31 - 1.")},
        {{two, two, makeScalar(0x1p31 - 1), makeScalar(0x1p20)}, 1,
         bad("BadInput", "The image must have at most 2^48 pixels (rows * width).")},
        {{makeColumn({1, 9}), two, makeScalar(2), makeScalar(4)}, 1,
         bad("BadInput", "Item 2 lies outside the image: each item's cell (its location rounded) must be 1 to rows "
                         "* width.")},
        {{makeColumn({3, -1}), two, makeScalar(2)}, 1,
         bad("BadInput", "Item 2 lies outside the image: each item's cell (its location rounded) must be 1 to rows "
                         "* width.")},
        {{makeColumn({2, 1.6}), two, makeScalar(2)}, 1,
         bad("BadInput", "Item 2 is on the cell of an earlier item: an image holds one colour a pixel.")},
    };
    expectErrors(mexFunction, cases);
}

// Items read as the field functions read them: the first column of a
// matrix of locations, the first n colours of any class.
TEST(CalvettaImageGateway, ItemsReadAsTheFieldFunctionsReadThem)
{
    // The second column's 99s would lie outside this image, so success shows they were not taken
    // as locations. The third colour, 9, has no item. With width 2 and no rows given, cell 4 makes
    // the image 2 rows high.
    const standin::CallResult r = standin::call(
        mexFunction, 1,
        {standin::makeDouble(2, 2, {4, 1, 99, 99}), standin::makeConverted(mxINT8_CLASS, 1, 3, {7, 5, 9}),
         makeScalar(2)});
    ASSERT_FALSE(r.error) << describe(r.error);
    const std::vector<double> img = standin::values<double>(r.outputs[0]);
    ASSERT_EQ(img.size(), 4u);
    EXPECT_EQ(img[0], 5);   // cell 1
    EXPECT_EQ(img[3], 7);   // cell 4: row 2, column 2
    // Elements 1 and 2 in column order are cells 3 and 2, which no item fills.
    EXPECT_TRUE(std::isnan(img[1]) && std::isnan(img[2]));
    EXPECT_EQ(r.scratchHeld, 0u);
}

}  // namespace
