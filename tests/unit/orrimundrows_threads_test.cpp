// A slice's S and P on one thread and on many: the same bits, on slices
// large enough to be split, that start and end inside blocks of rows; S
// the whole enumeration's rows, and P on rows each side of every block's
// start what a slice of that row alone gives. Where X's items rise, P walks
// the rows from each block's first: its bits are those of the rows read
// from S and those of the same rows of the whole call.
#include "host_scratch.h"
#include "rows/slice_probabilities.h"
#include "rows/slice_subsets.h"
#include "subset_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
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
    EXPECT_EQ(sliceSubsets(doubles(x, 1, c.n), static_cast<uint64_t>(c.k), c.first, c.count, hostScratch(),
                           s.data(), Workers{threads, nullptr}),
              SliceWritten::rows);
    return s;
}

std::vector<double> probabilitiesOf(const std::vector<double> &x, const std::vector<double> &s,
                                    const std::vector<double> &p, const SliceCase &c, int threads)
{
    std::vector<double> out(static_cast<size_t>(c.count), -1.0);
    sliceProbabilities(doubles(x, 1, c.n), doubles(s, c.count, c.k), doubles(p, c.n, 1), c.first, hostScratch(), out.data(),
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
        {"rising, streamed past the cache", 60, 4, false, 100003, 330001},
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

// An empty p names no item: every row's P is 1 / C(N, K), on one thread and
// on many, with no worker's room for item bits to carve.
TEST(RowsThreads, AnEmptyPGivesEveryRowTheSameShare)
{
    const SliceCase c{"falling, no items", 120, 3, true, static_cast<uint64_t>(modelBinomial(120, 3)) - 160000,
                      160000};
    std::vector<double> x(static_cast<size_t>(c.n));
    for (int i = 0; i < c.n; ++i)
        x[i] = c.n - i;
    const std::vector<double> s = sliceOf(x, c, 1);
    ASSERT_GE(c.count * 8, threadedWorkMinimum);
    const std::vector<double> none;
    for (int threads : {1, 8}) {
        std::vector<double> out(static_cast<size_t>(c.count), -1.0);
        sliceProbabilities(doubles(x, 1, c.n), doubles(s, c.count, c.k), doubles(none, 0, 1), c.first, hostScratch(),
                           out.data(), Workers{threads, nullptr});
        for (double v : out)
            ASSERT_EQ(v, 1.0 / static_cast<double>(modelBinomial(120, 3))) << threads << " threads";
    }
}

struct WalkCase {
    const char *what;
    std::vector<double> x;
    std::vector<double> p;
    int k;
};

std::vector<double> heldOf(const std::vector<double> &x, const std::vector<double> &s, const std::vector<double> &p,
                           const SliceCase &c)
{
    std::vector<double> out(static_cast<size_t>(c.count), -1.0);
    heldSliceProbabilities(doubles(x, 1, c.n), doubles(s, c.count, c.k), doubles(p, static_cast<int64_t>(p.size()), 1),
                           hostScratch(), out.data(), Workers{4, nullptr});
    return out;
}

std::vector<double> walkedOf(const std::vector<double> &x, const std::vector<double> &s, const std::vector<double> &p,
                             const SliceCase &c, int threads)
{
    std::vector<double> out(static_cast<size_t>(c.count), -1.0);
    sliceProbabilities(doubles(x, 1, c.n), doubles(s, c.count, c.k), doubles(p, static_cast<int64_t>(p.size()), 1),
                       c.first, hostScratch(), out.data(), Workers{threads, nullptr, nullptr, 1});
    return out;
}

// Items 1..n, or every third of 3n items with a gap named by no entry (0 and
// NaN), K kept or, where more than N / 2, the walk reversed; p near 1 over
// 600 items makes the chains lift their mantissas.
std::vector<WalkCase> walkCases()
{
    std::vector<WalkCase> cases;
    std::vector<double> x(40), p(40);
    for (int i = 0; i < 40; ++i) {
        x[i] = i + 1;
        p[i] = 0.05 + 0.9 * ((i * 37) % 101) / 101.0;
    }
    cases.push_back({"1:40, K = 4", x, p, 4});
    cases.push_back({"1:40, K = 1", x, p, 1});
    cases.push_back({"1:40, K = 39 (reversed, one deep)", x, p, 39});
    std::vector<double> gaps(24), wide(600, 0.97);
    for (int i = 0; i < 24; ++i)
        gaps[i] = i == 5 ? 0 : i == 17 ? NAN : 25.0 * (i + 1);
    cases.push_back({"gaps over 600 items, K = 5", gaps, wide, 5});
    std::vector<double> longer(x.begin(), x.begin() + 26), fewer(p.begin(), p.begin() + 20);
    cases.push_back({"26 entries over 20 items, K = 21 (reversed)", longer, fewer, 21});
    return cases;
}

// The slice's S as OrrimundRows makes it: with K = 1, X's own elements.
std::vector<double> rowsOf(const std::vector<double> &x, const SliceCase &c)
{
    if (c.k > 1)
        return sliceOf(x, c, 1);
    return std::vector<double>(x.begin() + static_cast<int64_t>(c.first),
                               x.begin() + static_cast<int64_t>(c.first) + c.count);
}

// Mid-chain and across blocks of 2^14 rows, to the last row, the last row
// alone, single rows inside; where there are few rows, every run to the
// last row and every row alone.
std::vector<std::pair<int64_t, int64_t>> slicesOf(int64_t all)
{
    if (all > 100)
        return {{12345, std::min<int64_t>(40000, all - 12345)}, {all - 20000, 20000}, {all - 1, 1}, {777, 1},
                {16383, 2}, {3, 70}};
    std::vector<std::pair<int64_t, int64_t>> slices;
    for (int64_t first = 0; first < all; ++first) {
        slices.push_back({first, all - first});
        slices.push_back({first, 1});
    }
    return slices;
}

TEST(RowsThreads, WalkedSlicesGiveTheHeldBitsAndTheWholeCallsRows)
{
    for (const WalkCase &w : walkCases()) {
        const int n = static_cast<int>(w.x.size());
        const int64_t all = modelBinomial(n, w.k);
        const SliceCase whole{w.what, n, w.k, false, 0, all};
        const std::vector<double> wholeS = rowsOf(w.x, whole), wholeP = walkedOf(w.x, wholeS, w.p, whole, 1);
        ASSERT_TRUE(sameBits(wholeP, heldOf(w.x, wholeS, w.p, whole))) << w.what;
        ASSERT_GT(wholeP[0] + wholeP[static_cast<size_t>(all - 1)], 0) << w.what;
        for (const auto &[first, count] : slicesOf(all)) {
            const SliceCase c{w.what, n, w.k, false, static_cast<uint64_t>(first), count};
            const std::vector<double> s = rowsOf(w.x, c), held = heldOf(w.x, s, w.p, c);
            const std::vector<double> rows(wholeP.begin() + first, wholeP.begin() + first + count);
            for (int threads : {1, 8}) {
                const std::vector<double> walked = walkedOf(w.x, s, w.p, c, threads);
                EXPECT_TRUE(sameBits(walked, held)) << w.what << ", from " << first << ", " << threads << " threads";
                EXPECT_TRUE(sameBits(walked, rows)) << w.what << ", from " << first << ", " << threads << " threads";
            }
        }
    }
}

}  // namespace

// Slices that run past the last row, which the gateway refuses first: the
// kernel says so, on any thread count, rather than writing the last row
// again, whether a block's walk runs out or its first row is past the last;
// streamed past the cache too. The slice that ends at the last row is
// written.
TEST(RowsKernel, SaysSoWhereTheRowsRunOut)
{
    const int n = 60, k = 4;
    const uint64_t rows = static_cast<uint64_t>(modelBinomial(n, k));
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = i + 1;
    const struct { uint64_t first; int64_t count; SliceWritten want; } cases[] = {
        {rows - 3, 4, SliceWritten::pastLastRow},          {rows, 1, SliceWritten::pastLastRow},
        {rows - 40000, 40001, SliceWritten::pastLastRow},  {rows - 32768, 32769, SliceWritten::pastLastRow},
        {rows - 300000, 300001, SliceWritten::pastLastRow}, {rows - 300000, 300000, SliceWritten::rows},
    };
    for (const auto &c : cases)
        for (int threads : {1, 8}) {
            std::vector<double> s(static_cast<size_t>(c.count * k));
            EXPECT_EQ(sliceSubsets(doubles(x, 1, n), k, c.first, c.count, hostScratch(), s.data(),
                                   Workers{threads, nullptr}),
                      c.want)
                << c.first << " " << c.count << ", " << threads << " threads";
        }
}
