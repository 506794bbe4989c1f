// Design. The rule caps in rounds: with c units at 1 and S the sum of the
// sizes of the others, those with (n - c) x >= S are set to 1, and
// again with the new c until a round sets none. A unit set to 1 stays at 1,
// and the test is monotone in x, so with the positive sizes sorted from the
// largest the capped units are always the first c, and each round needs only
// S, the sum of the sizes after the first c: kept for every c, summed from
// the smallest with their rounding errors carried, so that S is correctly
// rounded however large the capped sizes were (a difference from the whole
// sum would cancel), and a sum that would overflow is kept scaled by an
// exact power of two (sumsAfter), so that no size, however small beside
// the largest, is rounded away before its round comes. Sorting costs O(d log d) and the rounds together O(d),
// where rounds over all units would cost O(d) each, and a design can take
// one round for each capped unit. The test is made exactly, the product
// (n - c) x split into two doubles and S held to eps^2, so that a unit a
// rounding away from 1 is capped or not as the rule says, and the units left
// beside it get their shares (x = [1e300 1e-300 1], n = 2 leaves 1e-300 its
// 1e-300, where a rounded test would take the whole 1).
#include "size_targets.h"

#include <algorithm>
#include <cmath>

SizesCheck checkSizes(const double *x, int64_t d, int64_t n)
{
    for (int64_t i = 0; i < d; ++i)
        if (std::isnan(x[i]))
            return SizesCheck::notANumber;
    for (int64_t i = 0; i < d; ++i)
        if (std::isinf(x[i]))
            return SizesCheck::notFinite;
    int64_t positive = 0;
    for (int64_t i = 0; i < d; ++i) {
        if (x[i] < 0)
            return SizesCheck::negative;
        positive += x[i] > 0;
    }
    return n > positive ? SizesCheck::tooFewPositive : SizesCheck::fine;
}

namespace {

// The sums after each sorted place, from the smallest size, with their
// rounding errors carried (Neumaier's), kept as the rounded sum and what it
// lacks: to about eps^2. Once a sum passes 2^960 it and every later one are
// kept times 2^-64, exact for sizes that large, so that no sum of up to
// 2^60 sizes overflows while the small ones keep every bit; the places
// from scaledFrom down hold such sums.
struct SumsAfter {
    double *high, *low;  // the sizes c..count-1: high[c] + low[c]
    int64_t scaledFrom;  // -1: none scaled
    double scaled(double size, int64_t c) const { return c <= scaledFrom ? size * 0x1p-64 : size; }
    // size / (the sum after c), both as that sum is held.
    double ratio(double size, int64_t c) const { return scaled(size, c) / high[c]; }
    // Whether places * size >= the sum after c, exactly but for the sum's eps^2.
    bool reachesOne(double places, double size, int64_t c) const;
};

// a b = p + e exactly, by Dekker's splitting (no fused multiply-add here):
// for |a|, |b| below 2^996, where the split cannot overflow.
void productExactly(double a, double b, double &p, double &e)
{
    const auto split = [](double v, double &high, double &low) {
        const double c = 134217729.0 * v;
        high = c - (c - v);
        low = v - high;
    };
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    p = a * b;
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

bool SumsAfter::reachesOne(double places, double size, int64_t c) const
{
    double p, e;
    productExactly(places, scaled(size, c), p, e);
    return (p - high[c]) + (e - low[c]) >= 0;
}

SumsAfter sumsAfter(const double *sorted, int64_t count, double *high, double *low)
{
    SumsAfter sums{high, low, -1};
    double sum = 0, carry = 0, scale = 1;
    high[count] = low[count] = 0;
    for (int64_t c = count - 1; c >= 0; --c) {
        const double v = sorted[c] * scale, t = sum + v;
        carry += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
        sum = t;
        if (scale == 1 && sum > 0x1p960) {
            scale = 0x1p-64;
            sum *= scale;
            carry *= scale;
            sums.scaledFrom = c;
        }
        high[c] = sum + carry;
        low[c] = carry - (high[c] - sum);
    }
    return sums;
}

// The number of sorted units from the first that reach 1 with c of them at
// 1: c itself once a round sets none.
int64_t cappedAfterRounds(const double *sorted, const SumsAfter &sums, int64_t count, int64_t n)
{
    int64_t capped = 0;
    for (;;) {
        const double places = static_cast<double>(n - capped);
        int64_t next = capped;
        while (next < count && sums.reachesOne(places, sorted[next], capped))
            ++next;
        if (next == capped)
            return capped;
        capped = next;
    }
}

}  // namespace

int64_t sizeTargets(const double *x, int64_t d, int64_t n, Scratch scratch, double *pik)
{
    int64_t count = 0;
    for (int64_t i = 0; i < d; ++i)
        count += x[i] > 0;
    int64_t *order = static_cast<int64_t *>(
        scratch.take(sizeof(int64_t) * static_cast<size_t>(count + 1), "Cannot get memory for the sizes."));
    double *sums = static_cast<double *>(
        scratch.take(sizeof(double) * static_cast<size_t>(3 * count + 2), "Cannot get memory for the sizes."));
    double *sorted = sums, *high = sums + count, *low = high + count + 1;
    for (int64_t i = 0, c = 0; i < d; ++i)
        if (x[i] > 0)
            order[c++] = i;
    std::sort(order, order + count, [x](int64_t a, int64_t b) { return x[a] > x[b] || (x[a] == x[b] && a < b); });
    for (int64_t c = 0; c < count; ++c)
        sorted[c] = x[order[c]];
    const SumsAfter after = sumsAfter(sorted, count, high, low);
    const int64_t capped = cappedAfterRounds(sorted, after, count, n);
    const double places = static_cast<double>(n - capped);
    for (int64_t i = 0; i < d; ++i)
        pik[i] = 0;
    for (int64_t c = 0; c < count; ++c)
        pik[order[c]] = c < capped ? 1.0 : places * after.ratio(sorted[c], capped);
    scratch.release(sums);
    scratch.release(order);
    return capped;
}
