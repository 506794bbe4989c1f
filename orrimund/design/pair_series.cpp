// Design. h_r(x, y) = X^r g_r(v), X the larger of x and y, v = y / x or its
// inverse, at most 1, and g_r = 1 + v + ... + v^r, in [1, r + 1]: no power
// overflows, and at ties g_r = r + 1 exactly. Each term is kept as a
// mantissa and a power of two, the terms of each sign summed apart at a
// common power that moves up as the terms grow. The terms' sizes are
// log-concave in r (both the row's ratios e_{t-1} / e_t, by Newton's
// inequalities, and g_{r+1} / g_r fall as r grows), so they rise to one
// peak and then fall; the sum stops once a term is 2^-64 of the peak, where
// the rest of an alternating sum of falling terms is smaller than that
// term.
#include "pair_series.h"

#include <algorithm>
#include <cmath>

namespace {

struct Alternating {
    double plus = 0, minus = 0, at = 0;  // sums of the even and odd terms, times 2^at
    bool converged = false;
    double condition() const
    {
        const double gap = plus - minus;
        return gap > 0 ? (plus + minus) / gap : INFINITY;
    }
};

// sum over r < count of (-1)^r c_r X^r g_r(v), c_r = row coefficient start
// + step r, X = xm 2^xe with xm in [1/2, 1]. endsExactly: the terms after
// count are zero.
Alternating alternatingSum(RowView row, int64_t start, int step, int64_t count, double xm, double xe, double v,
                           bool endsExactly)
{
    Alternating sum;
    double g = 1, vr = 1, pm = 1, pe = 0, peak = -INFINITY;
    bool started = false;
    for (int64_t r = 0; r < count; ++r) {
        const int64_t t = start + step * r;
        const double tm = row.m[t] * pm * g, te = row.e[t] + pe;
        if (!started) {
            sum.at = te;
            started = true;
        } else if (te - sum.at > 512) {
            const double down = powerOfTwo(std::max(-1023.0, sum.at - te));
            sum.plus *= down;
            sum.minus *= down;
            sum.at = te;
        }
        const double gap = te - sum.at;
        const double term = gap < -1022 ? 0 : tm * powerOfTwo(gap);
        (r & 1 ? sum.minus : sum.plus) += term;
        const double size = te + std::ilogb(tm);
        if (size > peak)
            peak = size;
        else if (size < peak - 64) {
            sum.converged = true;
            return sum;
        }
        vr *= v;
        g += vr;
        pm *= xm;
        if (pm < 0.5) {
            pm *= 2;
            pe -= 1;
        }
        pe += xe;
    }
    sum.converged = endsExactly;
    return sum;
}

SeriesPair pairOf(const Alternating &sum, ScaledValue scaledSum, ScaledValue total)
{
    SeriesPair pair;
    pair.condition = sum.condition();
    pair.converged = sum.converged && std::isfinite(pair.condition);
    pair.value = pair.converged ? scaledRatio(scaledSum, total) : 0;
    return pair;
}

ScaledValue coefficientOf(RowView row, int64_t t) { return {row.m[t], row.e[t]}; }

}  // namespace

SeriesPair forwardPair(RowView row, int64_t size, double wi, double wj)
{
    const double x = std::max(wi, wj), y = std::min(wi, wj);
    int xe;
    const double xm = std::frexp(x, &xe);
    const Alternating sum = alternatingSum(row, size - 2, -1, size - 1, xm, xe, y / x, true);
    const ScaledValue scaled =
        scaledTimes(scaledTimes({sum.plus - sum.minus, sum.at}, scaledOddsOf(wi)), scaledOddsOf(wj));
    return pairOf(sum, scaled, coefficientOf(row, size));
}

SeriesPair backwardPair(RowView row, int64_t size, int64_t items, double wi, double wj)
{
    const double x = std::max(wi, wj), y = std::min(wi, wj);
    int ye;
    const double ym = std::frexp(y, &ye);  // 1 / y = (1 / ym) 2^-ye, 1 / ym in (1, 2]
    const Alternating sum =
        alternatingSum(row, size, 1, row.live - size + 1, (1 / ym) / 2, 1 - ye, y / x, row.live == items);
    return pairOf(sum, {sum.plus - sum.minus, sum.at}, coefficientOf(row, size));
}

SeriesPair seriesPair(RowView row, int64_t size, int64_t items, double wi, double wj, double limit)
{
    // w e_{k-3} / e_{k-2} below 1: the forward terms fall from the start.
    bool forwardFirst = true;
    if (size >= 3) {
        const double w = std::max(wi, wj);
        const double ratio =
            std::log2(w) + (row.e[size - 3] - row.e[size - 2]) + std::log2(row.m[size - 3] / row.m[size - 2]);
        forwardFirst = ratio < 0;
    }
    const auto attempt = [&](bool forward) {
        return forward ? forwardPair(row, size, wi, wj) : backwardPair(row, size, items, wi, wj);
    };
    const SeriesPair first = attempt(forwardFirst);
    if (first.converged && first.condition <= limit)
        return first;
    SeriesPair second = attempt(!forwardFirst);
    if (second.converged && second.condition <= limit)
        return second;
    second.converged = false;
    return second;
}
