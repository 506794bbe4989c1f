// Design. The rule caps in rounds: with c units at 1 and S the sum of the
// sizes of the others, those with (n - c) (x / S) >= 1 are set to 1, and
// again with the new c until a round sets none. A unit set to 1 stays at 1,
// and the test is monotone in x, so with the positive sizes sorted from the
// largest the capped units are always the first c, and each round needs only
// S, the sum of the sizes after the first c: kept for every c, summed from
// the smallest with their rounding errors carried, so that S is correctly
// rounded however large the capped sizes were (a difference from the whole
// sum would cancel). Sorting costs O(d log d) and the rounds together O(d),
// where rounds over all units would cost O(d) each, and a design can take
// one round for each capped unit.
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

// rest[c] = the sum of sorted sizes c..count-1, correctly rounded but for
// the carried error's own rounding (Neumaier's sums, from the smallest).
void sumsAfter(const double *sorted, int64_t count, double *rest)
{
    double sum = 0, carry = 0;
    rest[count] = 0;
    for (int64_t c = count - 1; c >= 0; --c) {
        const double v = sorted[c], t = sum + v;
        carry += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
        sum = t;
        rest[c] = sum + carry;
    }
}

// The number of sorted units from the first that reach 1 with c of them at
// 1: c itself once a round sets none.
int64_t cappedAfterRounds(const double *sorted, const double *rest, int64_t count, int64_t n)
{
    int64_t capped = 0;
    for (;;) {
        const double places = static_cast<double>(n - capped), sum = rest[capped];
        int64_t next = capped;
        while (next < count && places * (sorted[next] / sum) >= 1)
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
        scratch.take(sizeof(double) * static_cast<size_t>(2 * count + 1), "Cannot get memory for the sizes."));
    double *sorted = sums, *rest = sums + count;
    for (int64_t i = 0, c = 0; i < d; ++i)
        if (x[i] > 0)
            order[c++] = i;
    std::sort(order, order + count, [x](int64_t a, int64_t b) { return x[a] > x[b] || (x[a] == x[b] && a < b); });
    // Scaled by a power of two to put the largest in [1, 2): exact, and no
    // sum of d sizes overflows; only sizes whose pik would be subnormal
    // lose bits.
    int shift = 0;
    if (count > 0)
        std::frexp(x[order[0]], &shift);
    for (int64_t c = 0; c < count; ++c)
        sorted[c] = std::ldexp(x[order[c]], 1 - shift);
    sumsAfter(sorted, count, rest);
    const int64_t capped = cappedAfterRounds(sorted, rest, count, n);
    const double places = static_cast<double>(n - capped), sum = rest[capped];
    for (int64_t i = 0; i < d; ++i)
        pik[i] = 0;
    for (int64_t c = 0; c < count; ++c)
        pik[order[c]] = c < capped ? 1.0 : places * (sorted[c] / sum);
    scratch.release(sums);
    scratch.release(order);
    return capped;
}
