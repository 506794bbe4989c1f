// A slice's S and P on one thread and on many: the same bits, on slices
// large enough to be split, that start and end inside blocks of rows; S
// the whole enumeration's rows, and P on rows each side of every block's
// start what a slice of that row alone gives.
#include "host_scratch.h"
#include "rows/slice_probabilities.h"
#include "rows/slice_subsets.h"
#include "subset_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

ArrayView doubles(const std::vector<double> &v, int64_t rows, int64_t cols)
{
    return {v.data(), rows * cols, ElementClass::float64, sizeof(double), rows, cols};
}

struct SliceCase {
    const char *what;
    int n, k;
    bool falling;
    uint64_t first;
    int64_t count;
};

std::vector<double> sliceOf(const std::vector<double> &x, const SliceCase &c, int threads)
{
    std::vector<double> s(static_cast<size_t>(c.count * c.k), -1.0);
    EXPECT_TRUE(sliceSubsets(doubles(x, 1, c.n), static_cast<uint64_t>(c.k), c.first, c.count, hostScratch(),
                             s.data(), Workers{threads, nullptr}));
    return s;
}

std::vector<double> probabilitiesOf(const std::vector<double> &x, const std::vector<double> &s,
                                    const std::vector<double> &p, const SliceCase &c, int threads)
{
    std::vector<double> out(static_cast<size_t>(c.count), -1.0);
    sliceProbabilities(doubles(x, 1, c.n), doubles(s, c.count, c.k), doubles(p, c.n, 1), hostScratch(), out.data(),
                       Workers{threads, nullptr});
    return out;
}

// The slice's rows of the plain enumeration of X.
std::vector<double> modelSlice(const std::vector<double> &x, const SliceCase &c)
{
    const auto subsets = modelSubsets(c.n, c.k);
    std::vector<double> s(static_cast<size_t>(c.count * c.k));
    for (int64_t i = 0; i < c.count; ++i)
        for (int t = 0; t < c.k; ++t)
            s[static_cast<size_t>(t * c.count + i)] = x[subsets[c.first + static_cast<uint64_t>(i)][t]];
    return s;
}

// Row i of the slice as a slice of its own.
double aloneAt(const std::vector<double> &x, const std::vector<double> &s, const std::vector<double> &p,
               const SliceCase &c, int64_t i)
{
    std::vector<double> row(static_cast<size_t>(c.k));
    for (int t = 0; t < c.k; ++t)
        row[t] = s[static_cast<size_t>(t * c.count + i)];
    const SliceCase one{c.what, c.n, c.k, c.falling, c.first + static_cast<uint64_t>(i), 1};
    return probabilitiesOf(x, row, p, one, 1)[0];
}

bool sameBits(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(RowsThreads, SlicesGiveTheSameBitsOnAnyThreadCount)
{
    const SliceCase cases[] = {
        {"rising, from row 0", 60, 4, false, 0, 200001},
        {"rising, inside", 60, 4, false, 12345, 250000},
        {"falling, to the last row", 120, 3, true, static_cast<uint64_t>(modelBinomial(120, 3)) - 160000, 160000},
    };
    for (const SliceCase &c : cases) {
        std::vector<double> x(static_cast<size_t>(c.n)), p(static_cast<size_t>(c.n));
        for (int i = 0; i < c.n; ++i) {
            x[i] = c.falling ? c.n - i : i + 1;
            p[i] = 0.05 + 0.9 * ((i * 37) % 101) / 101.0;
        }
        const std::vector<double> s = sliceOf(x, c, 1), one = probabilitiesOf(x, s, p, c, 1);
        ASSERT_GE(c.count * 8, threadedWorkMinimum) << c.what;
        ASSERT_GT(one.back(), 0) << c.what;
        EXPECT_TRUE(sameBits(s, modelSlice(x, c))) << c.what;
        for (int64_t i : {int64_t{0}, int64_t{8191}, int64_t{8192}, int64_t{32767}, int64_t{32768}, c.count - 1})
            EXPECT_EQ(one[i], aloneAt(x, s, p, c, i)) << c.what << ", row " << i;
        for (int threads : {2, 8, 64}) {
            EXPECT_TRUE(sameBits(s, sliceOf(x, c, threads))) << c.what << ", S, " << threads << " threads";
            EXPECT_TRUE(sameBits(one, probabilitiesOf(x, s, p, c, threads)))
                << c.what << ", P, " << threads << " threads";
        }
    }
}

}  // namespace
