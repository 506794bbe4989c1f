// Outputs from 8 MB on are written past the cache. The enumerator tests cross
// that size for 1-, 4- and 8-byte elements; these do for 2-byte ones (char,
// int16), through the host, against the plain model.
#include "standin.h"
#include "subset_model.h"

#include <gtest/gtest.h>

#include <random>


namespace {

TEST(StreamedOutput, TwoByteElementsMatchTheModel)
{
    const struct { mxClassID cls; int n, k; } cases[] = {
        {mxCHAR_CLASS, 2100, 2},   // 2 203 950 rows, 8.8 MB
        {mxINT16_CLASS, 240, 3},   // 2 275 280 rows, 13.7 MB
    };
    std::mt19937 random(5);
    for (const auto &c : cases) {
        std::vector<unsigned char> source(2 * static_cast<size_t>(c.n));
        for (auto &b : source)
            b = static_cast<unsigned char>(random());
        const standin::Array x = standin::makeArray(c.cls, 1, c.n);
        std::memcpy(mxGetData(x.get()), source.data(), source.size());
        const auto result = standin::call(mexFunction, 1, {x, standin::makeScalar(c.k), standin::makeScalar(0)});
        ASSERT_FALSE(result.error) << result.error->text;
        const std::vector<unsigned char> want = modelDestination(source, 2, c.n, c.k);
        const mxArray *s = result.outputs[0].get();
        ASSERT_EQ(mxGetNumberOfElements(s) * 2, want.size()) << c.n << " choose " << c.k;
        EXPECT_EQ(std::memcmp(mxGetData(s), want.data(), want.size()), 0) << c.n << " choose " << c.k;
    }
}

}  // namespace
