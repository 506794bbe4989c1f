// Every lane of a set multiplies item by item in one shared loop. Before its
// own next item a lane multiplies by 1, which is exact, and it skips the
// checks it has already made; so each lane takes exactly its own chain's
// steps, while the lanes' multiplications overlap instead of waiting on each
// other. Sets of rows with equal tails run every step in all lanes at once.
#include "lane_tails.h"

#include "double_pairs.h"

#include <algorithm>

namespace {

// Unused lanes repeat the first, so the loops need no count.
void padLanes(TailLanes &t, int count)
{
    for (int r = count; r < tailLanes; ++r) {
        t.mantissa[r] = t.mantissa[0];
        t.exponent[r] = t.exponent[0];
        t.next[r] = t.next[0];
    }
}

const int pairs = tailLanes / 2;
static_assert(pairs == lanePairs, "the lanes are the pairs' sixteen");

// Items [from, to), where some lanes may not have begun.
void multiplyBegun(const double *base, int64_t from, int64_t to, const int64_t *next, double *mantissa)
{
    DoublePair m[pairs], begins[pairs];
    double nexts[tailLanes];
    std::copy_n(next, tailLanes, nexts);  // exact: items are far below 2^53
    toPairs(mantissa, m);
    toPairs(nexts, begins);
    const DoublePair one = pairOf(1.0);
    for (int64_t j = from; j < to; ++j) {
        const DoublePair at = pairOf(static_cast<double>(j)), factor = pairOf(base[j]);
        for (int i = 0; i < pairs; ++i)
            m[i] *= whereAtMost(begins[i], at, factor, one);
    }
    fromPairs(m, mantissa);
}

// Items [from, to), where every lane has begun.
void multiplyAll(const double *base, int64_t from, int64_t to, double *mantissa)
{
    DoublePair m[pairs];
    toPairs(mantissa, m);
    multiplyEvery(base, from, to, m);
    fromPairs(m, mantissa);
}

// The check after item j, for the lanes that have multiplied it.
void liftBegun(TailLanes &t, int64_t j)
{
    for (int r = 0; r < tailLanes; ++r)
        if (t.next[r] <= j)
            liftSmall(t.mantissa[r], t.exponent[r]);
}

// Every lane has multiplied the items below first, the lanes that begin at
// last or earlier all the items below last.
void finishFrom(TailLanes &t, int count, int64_t first, int64_t last, const ItemFactors &f, ScaledRows &out)
{
    for (int64_t j = first; j < f.items;) {
        const int64_t end = std::min(f.items, (j / liftEvery + 1) * liftEvery);
        const int64_t begun = std::min(end, std::max(j, last));
        if (begun > j)
            multiplyBegun(f.base, j, begun, t.next, t.mantissa);
        multiplyAll(f.base, begun, end, t.mantissa);
        if (checksAfter(end - 1, f.items))
            liftBegun(t, end - 1);
        j = end;
    }
    putRows(out, t.row, t.mantissa, t.exponent, count);
}

// Every lane flips item j, the same factor and the same check.
void flipLanes(TailLanes &t, int64_t j, const ItemFactors &f)
{
    DoublePair m[pairs];
    toPairs(t.mantissa, m);
    const DoublePair factor = pairOf(f.flip[j]);
    for (int i = 0; i < pairs; ++i)
        m[i] *= factor;
    fromPairs(m, t.mantissa);
    for (int r = 0; r < tailLanes; ++r)
        t.exponent[r] += f.gain[j];
    if (checksAfter(j, f.items))
        liftBegun(t, j);
}

}  // namespace

void finishFlipping(TailLanes &t, int &count, int64_t j, const ItemFactors &f, ScaledRows &out)
{
    if (count == 0)
        return;
    padLanes(t, count);
    flipLanes(t, j, f);
    finishFrom(t, count, j + 1, j + 1, f, out);
    count = 0;
}

void finishLanes(TailLanes &t, int &count, const ItemFactors &f, ScaledRows &out)
{
    if (count == 0)
        return;
    padLanes(t, count);
    int64_t first = t.next[0], last = t.next[0];
    for (int r = 1; r < tailLanes; ++r) {
        first = std::min(first, t.next[r]);
        last = std::max(last, t.next[r]);
    }
    finishFrom(t, count, first, last, f, out);
    count = 0;
}

void finishTails(Tails &t, const ItemFactors &f, ScaledRows &out)
{
    for (int64_t left = 0; left < shortTails; ++left)
        finishFlipping(t.flipping[left], t.flippingCount[left], f.items - 1 - left, f, out);
    finishLanes(t.longer, t.longerCount, f, out);
}
