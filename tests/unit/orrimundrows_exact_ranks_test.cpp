// Rows around and past 2^64: the count, unranking and successor kernels,
// and OrrimundRows' S and P, against GMP's exact whole numbers and
// rationals, where C(N, K) is far more than 2^64 and only the rows below
// 2^64 can be asked for.
#include "call_expectations.h"
#include "exact_rank_model.h"
#include "ranks/subset_ranks.h"
#include "standin.h"
#include "subset_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using standin::Array;

const uint64_t top = UINT64_MAX;

struct RankCase {
    uint64_t n, k;
};

// C(N, K) of every size about 2^64: just below (67, 33), just past (68, 34),
// (1000, 8), far past; K small, K near N / 2 and near N; N past 2^32, where
// a slot's own rows fit 64 bits and the block's do not.
const RankCase rankCases[] = {{70, 35},  {100000, 5}, {68, 34}, {67, 33},  {1000, 8},
                              {1000, 7}, {200, 100},  {300, 280}, {100, 50}, {3000, 1500},
                              {(uint64_t{1} << 33) + 5, 2}, {uint64_t{1} << 40, 3}, {top, 2}, {top, 3}};

// The rows a case is held at: the first few, both sides of 2^32 and 2^63,
// the last that can be asked for (below 2^64, or the last of all), and some
// at random.
std::vector<uint64_t> rowsOf(const mpz_class &count, std::mt19937_64 &random)
{
    const uint64_t last = exactFits64(count - 1) ? exactLowWord(count - 1) : top;
    std::vector<uint64_t> rows;
    for (uint64_t r : {uint64_t{0}, uint64_t{1}, uint64_t{2}, (uint64_t{1} << 32) - 1, uint64_t{1} << 32,
                       (uint64_t{1} << 63) - 1, uint64_t{1} << 63, top - 2, top - 1})
        if (r <= last)
            rows.push_back(r);
    rows.push_back(last);
    for (int i = 0; i < 12; ++i)
        rows.push_back(last == top ? random() : random() % (last + 1));
    return rows;
}

std::vector<uint64_t> unrank(uint64_t n, uint64_t k, uint64_t row, bool *found = nullptr)
{
    std::vector<uint64_t> positions(k);
    const bool ok = positionsOfRow(n, k, row, positions.data());
    if (found)
        *found = ok;
    return positions;
}

TEST(ExactRanks, CountsFitWhereTheExactCountDoes)
{
    std::mt19937_64 random(25);
    for (int trial = 0; trial < 4000; ++trial) {
        const uint64_t n = trial % 2 ? random() >> (random() % 64) : random() % 1200;
        const uint64_t k = trial % 3 ? random() % 8 : random() % (std::min<uint64_t>(n, 1200) + 2);
        const mpz_class exact = exactBinomial(n, k);
        uint64_t count = 0;
        ASSERT_EQ(binomialWithin(n, k, top, &count), exactFits64(exact)) << n << " " << k;
        if (exactFits64(exact)) {
            ASSERT_EQ(count, exactLowWord(exact)) << n << " " << k;
        }
    }
}

// Each row: the kernel's positions are the exact walk's (where N is small
// enough to walk), increasing, in 0..N-1, and rank back to the row exactly;
// the successor gives the next row's; where C(N, K) fits, the kernel's own
// rank agrees and the rows past the last are refused.
TEST(ExactRanks, RowsAroundAndPast2To64)
{
    std::mt19937_64 random(64);
    for (const RankCase &c : rankCases) {
        const mpz_class count = exactBinomial(c.n, c.k);
        for (uint64_t row : rowsOf(count, random)) {
            bool found = false;
            auto positions = unrank(c.n, c.k, row, &found);
            ASSERT_TRUE(found) << c.n << " " << c.k << " row " << row;
            for (uint64_t i = 0; i < c.k; ++i)
                ASSERT_TRUE(positions[i] < c.n && (i == 0 || positions[i - 1] < positions[i]))
                    << c.n << " " << c.k << " row " << row;
            ASSERT_EQ(exactRowOfPositions(c.n, c.k, positions.data()), exactWhole(row))
                << c.n << " " << c.k << " row " << row;
            if (c.n <= 100000) {
                ASSERT_EQ(positions, exactPositionsOfRow(c.n, c.k, exactWhole(row))) << c.n << " " << c.k << " row " << row;
            }
            if (exactFits64(count)) {
                ASSERT_EQ(rowOfPositions(c.n, c.k, positions.data()), row);
            }
            const bool hasNext = exactWhole(row) + 1 < count;
            ASSERT_EQ(advancePositions(c.n, c.k, positions.data()), hasNext) << c.n << " " << c.k << " row " << row;
            if (hasNext && row < top) {
                ASSERT_EQ(positions, unrank(c.n, c.k, row + 1)) << c.n << " " << c.k << " row " << row;
            }
        }
        if (exactFits64(count + 5)) {
            bool found = true;
            unrank(c.n, c.k, exactLowWord(count), &found);
            EXPECT_FALSE(found) << c.n << " " << c.k;
            unrank(c.n, c.k, exactLowWord(count + 5), &found);
            EXPECT_FALSE(found) << c.n << " " << c.k;
        }
    }
}

Array whole(uint64_t v) { return standin::makeTyped<uint64_t>(mxUINT64_CLASS, 1, 1, {v}); }

Array items(uint64_t n)
{
    std::vector<double> x(n);
    for (uint64_t i = 0; i < n; ++i)
        x[i] = static_cast<double>(i + 1);
    return standin::makeRow(x);
}

standin::CallResult rowsCall(uint64_t n, uint64_t k, const Array &p, uint64_t first, uint64_t count, int outputs)
{
    return standin::call(mexFunction, outputs,
                         {items(n), standin::makeScalar(static_cast<double>(k)), p, whole(first), whole(count)});
}

// Row i of a count-by-k S of item numbers, as 0-based positions.
std::vector<uint64_t> rowAt(const std::vector<double> &s, uint64_t count, uint64_t k, uint64_t i)
{
    std::vector<uint64_t> row(k);
    for (uint64_t t = 0; t < k; ++t)
        row[t] = static_cast<uint64_t>(s[t * count + i]) - 1;
    return row;
}

// The three calls, as the exact walk gives them.
TEST(ExactRowsCalls, TheReportedSlices)
{
    const Array none = standin::makeDouble(0, 0, {});
    const struct { uint64_t n, k, first, count; std::vector<double> want; } cases[] = {
        {70, 35, 1, 1, [] {
             std::vector<double> first(35);
             for (int i = 0; i < 35; ++i)
                 first[i] = i + 1;
             return first;
         }()},
        {100000, 5, 1, 3, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6, 7}},
        {100000, 5, top, 1, {5, 13038, 16122, 57853, 93116}},
    };
    for (const auto &c : cases) {
        const auto r = rowsCall(c.n, c.k, none, c.first, c.count, 1);
        ASSERT_FALSE(r.error) << describe(r.error);
        const std::vector<double> s = standin::asDoubles(r.outputs[0].get());
        ASSERT_EQ(s.size(), c.count * c.k);
        EXPECT_EQ(s, c.want) << c.n << " " << c.k;
        for (uint64_t i = 0; i < c.count; ++i)
            EXPECT_EQ(rowAt(s, c.count, c.k, i), exactPositionsOfRow(c.n, c.k, exactWhole(c.first - 1 + i)))
                << c.n << " " << c.k << " row " << c.first + i;
    }
}

// Slices of several blocks of rows (each block unranks its own first row)
// ending at row 2^64 - 1: the first row is the exact one, and each after it
// the plain successor of the row before.
TEST(ExactRowsCalls, BlocksOfRowsUpTo2To64)
{
    const Array none = standin::makeDouble(0, 0, {});
    for (const RankCase &c : {RankCase{100000, 5}, RankCase{70, 35}}) {
        const uint64_t count = 70000, first = top - count + 1;
        const auto r = rowsCall(c.n, c.k, none, first, count, 1);
        ASSERT_FALSE(r.error) << describe(r.error);
        const std::vector<double> s = standin::asDoubles(r.outputs[0].get());
        const std::vector<uint64_t> start = exactPositionsOfRow(c.n, c.k, exactWhole(first - 1));
        std::vector<int> want(start.begin(), start.end());
        for (uint64_t i = 0; i < count; ++i) {
            const std::vector<uint64_t> row = rowAt(s, count, c.k, i);
            ASSERT_EQ(std::vector<int>(row.begin(), row.end()), want) << c.n << " " << c.k << " row " << first + i;
            modelNextSubset(want, static_cast<int>(c.n));
        }
    }
}

// The exact P of a row of 1:N with p(j) (dyadic, so exact as doubles): its
// product over the coefficient of t^K in prod ((1 - p(j)) + p(j) t).
mpq_class exactP(const std::vector<double> &p, const std::vector<uint64_t> &row)
{
    const size_t k = row.size();
    std::vector<mpq_class> total(k + 1, mpq_class(0));
    total[0] = 1;
    for (double pj : p) {
        const mpq_class q(pj), rest = 1 - q;
        for (size_t t = k; t > 0; --t)
            total[t] = total[t] * rest + total[t - 1] * q;
        total[0] *= rest;
    }
    mpq_class product = 1;
    for (size_t j = 0, at = 0; j < p.size(); ++j) {
        const bool held = at < k && row[at] == j;
        product *= held ? mpq_class(p[j]) : 1 - mpq_class(p[j]);
        at += held;
    }
    return product / total[k];
}

// P of the first rows and of the last rows below 2^64, within the help's
// bound for a slice, (2N + 4d + 2) eps P* + 2^-1073: the rows' own P, so
// a wrong row would show.
TEST(ExactRowsCalls, ProbabilitiesOfFarRows)
{
    for (const RankCase &c : {RankCase{70, 35}, RankCase{1000, 8}}) {
        std::vector<double> p(c.n);
        for (uint64_t j = 0; j < c.n; ++j)
            p[j] = static_cast<double>((j * 5) % 7 + 1) / 8;
        const double units = static_cast<double>(2 * c.n + 4 * c.n + 2);
        for (uint64_t first : {uint64_t{1}, top - 2}) {
            const auto r = rowsCall(c.n, c.k, standin::makeColumn(p), first, 3, 2);
            ASSERT_FALSE(r.error) << describe(r.error);
            const std::vector<double> s = standin::asDoubles(r.outputs[0].get());
            const std::vector<double> got = standin::asDoubles(r.outputs[1].get());
            for (uint64_t i = 0; i < 3; ++i) {
                const std::vector<uint64_t> row = rowAt(s, 3, c.k, i);
                ASSERT_EQ(row, exactPositionsOfRow(c.n, c.k, exactWhole(first - 1 + i)));
                const mpq_class want = exactP(p, row);
                const mpq_class error = abs(mpq_class(got[i]) - want);
                EXPECT_LE(error, mpq_class(units * std::ldexp(1.0, -52)) * want + mpq_class(std::ldexp(1.0, -1073)))
                    << c.n << " " << c.k << " row " << first + i << ": " << got[i] << " against " << want.get_d();
            }
        }
    }
}

}  // namespace
