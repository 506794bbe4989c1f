// CalvettaImage's seeds: images of several classes with missing pixels,
// items back into images with and without their rows, the faults that make
// items no image, the scratch refusals, and calls it refuses.
#include "calvettaimage_seeds.h"

#include <cmath>

namespace {

const char *const corpus = "corpus/calvettaimage";

ArrayDescription items(const std::vector<double> &values, mxClassID cls = mxDOUBLE_CLASS)
{
    return full(cls, column(static_cast<int64_t>(values.size())), values);
}

}  // namespace

std::vector<Seed> calvettaImageSeeds()
{
    const ArrayDescription image = full(mxDOUBLE_CLASS, matrix(5, 4), {1, 0, 2, NAN, 3, 1, 2}, Fill::repeat);
    return {
        {corpus, "image", call(3, {image})},
        {corpus, "image_uint8", call(2, {full(mxUINT8_CLASS, matrix(3, 5), {0, 4, 2}, Fill::repeat)})},
        {corpus, "image_logical", call(3, {full(mxLOGICAL_CLASS, matrix(2, 3), {1, 0, 1})})},
        {corpus, "image_empty", call(3, {doubles(matrix(0, 3))})},
        {corpus, "back", call(1, {items({1, 2, 4, 7}), items({3, 1, 2, 2}), scalarValue(3), scalarValue(3)})},
        {corpus, "back_rows_found", call(1, {items({6, 1.4}), items({2, 1}, mxINT8_CLASS), scalarValue(2)})},
        {corpus, "outside", call(1, {items({1, 20}), items({1, 1}), scalarValue(2), scalarValue(3)})},
        {corpus, "shared", call(1, {items({3, 2.6}), items({1, 2}), scalarValue(2)})},
        {corpus, "bad_width", call(1, {items({1}), items({1}), scalarValue(0)})},
        {corpus, "converted_refused", call(1, {items({1, 2}, mxSINGLE_CLASS), items({1, 1}), scalarValue(2)}, 1)},
        {corpus, "pixels_refused", call(1, {items({1, 2}), items({1, 1}), scalarValue(2)}, 1)},
        {corpus, "complex", call(3, {withImaginary(doubles(matrix(2, 2)), 1)})},
        {corpus, "bad_call", call(2, {items({1}), items({1})})},
    };
}
