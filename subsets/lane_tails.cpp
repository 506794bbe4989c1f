// Every lane of a set multiplies item by item in one shared loop. Before its
// own next item a lane multiplies by 1, which is exact, and it skips the
// checks it has already made; so each lane takes exactly its own chain's
// steps, while the lanes' multiplications overlap instead of waiting on each
// other. Sets of rows with equal tails run every step in all lanes at once.
#include "lane_tails.h"

#include "double_pairs.h"

#include <algorithm>

namespace {

// One set's chains, lane by lane, where the loops want them.
struct Lanes {
    double mantissa[tailLanes];
    int64_t exponent[tailLanes];
    int64_t next[tailLanes];
};

// Unused lanes repeat the first, so the loops need no count.
Lanes spread(const TailLanes &t)
{
    Lanes l;
    for (int r = 0; r < tailLanes; ++r) {
        const Chain &c = t.lane[r < t.count ? r : 0].chain;
        l.mantissa[r] = c.mantissa;
        l.exponent[r] = c.exponent;
        l.next[r] = c.next;
    }
    return l;
}

const int pairs = tailLanes / 2;

void toPairs(const double *lanes, DoublePair *p)
{
    for (int i = 0; i < pairs; ++i)
        p[i] = pairOf(lanes[2 * i], lanes[2 * i + 1]);
}

void fromPairs(const DoublePair *p, double *lanes)
{
    for (int i = 0; i < pairs; ++i) {
        lanes[2 * i] = p[i][0];
        lanes[2 * i + 1] = p[i][1];
    }
}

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
    for (int64_t j = from; j < to; ++j) {
        const DoublePair factor = pairOf(base[j]);
        for (int i = 0; i < pairs; ++i)
            m[i] *= factor;
    }
    fromPairs(m, mantissa);
}

// The check after item j, for the lanes that have multiplied it.
void liftBegun(Lanes &l, int64_t j)
{
    for (int r = 0; r < tailLanes; ++r)
        if (l.next[r] <= j)
            liftSmall(l.mantissa[r], l.exponent[r]);
}

}  // namespace

void finishLanes(TailLanes &t, const ItemFactors &f, ScaledRows &out)
{
    if (t.count == 0)
        return;
    Lanes l = spread(t);
    const int64_t last = *std::max_element(l.next, l.next + tailLanes);
    for (int64_t j = *std::min_element(l.next, l.next + tailLanes); j < f.items;) {
        const int64_t end = std::min(f.items, (j / liftEvery + 1) * liftEvery);
        const int64_t begun = std::min(end, std::max(j, last));
        if (begun > j)
            multiplyBegun(f.base, j, begun, l.next, l.mantissa);
        multiplyAll(f.base, begun, end, l.mantissa);
        liftBegun(l, end - 1);
        j = end;
    }
    for (int r = 0; r < t.count; ++r)
        putRow(out, t.lane[r].row, l.mantissa[r], l.exponent[r]);
    t.count = 0;
}

void finishTails(Tails &t, const ItemFactors &f, ScaledRows &out)
{
    for (TailLanes &lanes : t.bySize)
        finishLanes(lanes, f, out);
    finishLanes(t.longer, f, out);
}
