// Design. Odds w = exp(lambda). The lambda sought maximise the concave
//   L(lambda) = sum over f of target_f lambda_f - log e_k(exp(lambda)),
// whose gradient is target - pi and whose Hessian is minus the design's
// covariance C. Where the items are weakly coupled (many items, or none
// near 1) the cheap step
//   delta_f = (logit(target_f) - logit(pi_f)) / (1 + pi_f (1 - pi_f) / D),
// Newton's step with C taken as its diagonal as the normal approximation
// gives it (startingPoint), from a start near the answer, shrinks the error
// by a large factor each time. Where it does not (an item near 1 among few), the step
// is Newton's own: C delta = target - pi by conjugate gradients with that
// diagonal as preconditioner, each product C v a difference of two pi (pi
// or 1 - pi, whichever is the smaller, so that nothing cancels). Either
// step ascends L, and halves until L does not fall. pi and 1 - pi both come
// from inclusionOfFree; each costs O(m k). Scaling every odds by one factor
// changes nothing; the last step picks the factor with sum(p) = k.
//
// Tied targets have tied answers (the design is the same under any swap of
// tied items), so f runs over the distinct targets (tied_items.h), each
// counted as often as it occurs in L, in the dot products and in the sums
// below, and inclusionOfFree forms one pi a group, that of its first item.
// L and the targets' scale are sums over every item; they carry their
// rounding, since a plain sum's error, which grows with the count where
// the terms are tied rather than with its square root, passes the rise in
// L that the steps must tell from noise near the answer, and a scale off
// by it gives targets that do not sum to k.
#include "working_probabilities.h"

#include "design_items.h"
#include "inclusion.h"
#include "tied_items.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const double ln2 = 0.69314718055994530942;
const int stepLimit = 500;
const double settled = 1e-13;    // largest logit gap that ends the steps
const double acceptable = 5e-13; // what the steps must reach at least

// Sums of doubles with their rounding errors carried (Neumaier's way).
struct CarriedSum {
    double sum = 0, carry = 0;
    void add(double x)
    {
        const double t = sum + x;
        carry += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
        sum = t;
    }
    double value() const { return sum + carry; }
};

// exp(lambda) on the extended scale. A trial step may go anywhere; beyond
// +-1e5 (odds of 2^+-144000, far past any target's) lambda is held there,
// so that the exponents of k such odds stay far from the zero's.
Wide wideOfLog(double lambda)
{
    lambda = std::min(1e5, std::max(-1e5, lambda));
    const double s = std::floor(lambda / (128 * ln2));
    return wideNormal(std::exp(lambda - s * 128 * ln2), static_cast<int64_t>(s));
}

double logistic(double x)
{
    return x >= 0 ? 1 / (1 + std::exp(-x)) : std::exp(x) / (1 + std::exp(x));
}

// The shift mu with sum over f of size_f logistic(lambda_f + mu) = k, by
// Newton's steps kept inside a bracket that halves where a step would leave it.
double sizeShift(const double *lambda, const double *size, int64_t m, int64_t k)
{
    double lo = -1e4, hi = 1e4, mu = 0;
    for (int step = 0; step < 200; ++step) {
        CarriedSum total;
        double slope = 0;
        for (int64_t f = 0; f < m; ++f) {
            const double q = logistic(lambda[f] + mu);
            total.add(size[f] * q);
            slope += size[f] * (q * (1 - q));
        }
        const double sum = total.value();
        if (sum > k)
            hi = mu;
        else
            lo = mu;
        double next = slope > 0 ? mu - (sum - k) / slope : (lo + hi) / 2;
        if (!(next > lo && next < hi))
            next = (lo + hi) / 2;
        if (std::fabs(next - mu) <= 1e-15 * std::max(1.0, std::fabs(mu)))
            return next;
        mu = next;
    }
    return mu;
}

struct Steps {
    FreeItems items;
    TiedGroups groups;
    Workers workers;
    double slope = 0;  // 1 / D where the normal approximation holds (startingPoint)
    int64_t m;          // distinct targets
    const double *size; // the items of each
    double *target, *notTarget, *lambda, *best, *trial, *step, *pi, *notPi, *shiftedPi, *shiftedNotPi;
    double *x, *r, *z, *dir, *product;  // conjugate gradients
};

// pi and 1 - pi at lambda, each scaled to the sum it has exactly (the size
// left; the free items less it): the rounding all items share, which runs
// of tied terms make grow with d (6.7e-13 at 10^5 items of two values and
// K = 2, above what the steps accept), is gone, and no step could close it.
void piAt(Steps &s, const double *lambda, Scratch scratch, double *pi, double *notPi, double &logTotal)
{
    for (int64_t i = 0; i < s.items.count; ++i)
        s.items.odds[i] = wideOfLog(lambda[s.groups.groupOf[i]]);
    logTotal = inclusionOfFree(s.items, scratch, s.workers, pi, notPi);
    CarriedSum in, out;
    for (int64_t f = 0; f < s.m; ++f) {
        in.add(s.size[f] * pi[f]);
        out.add(s.size[f] * notPi[f]);
    }
    const double inScale = static_cast<double>(s.items.size) / in.value();
    const double outScale = static_cast<double>(s.items.count - s.items.size) / out.value();
    for (int64_t f = 0; f < s.m; ++f) {
        pi[f] *= inScale;
        notPi[f] *= outScale;
    }
}

// pi at lambda into s.pi, s.notPi; the cheap step into s.step; returns L,
// and the largest logit gap in gap.
double evaluate(Steps &s, const double *lambda, Scratch scratch, double &gap)
{
    double logTotal;
    piAt(s, lambda, scratch, s.pi, s.notPi, logTotal);
    CarriedSum value;
    value.add(-logTotal);
    gap = 0;
    for (int64_t f = 0; f < s.m; ++f) {
        const double t = s.target[f];
        const double d = (std::log(t) - std::log(s.notTarget[f])) - (std::log(s.pi[f]) - std::log(s.notPi[f]));
        gap = std::isfinite(d) ? std::max(gap, std::fabs(d)) : INFINITY;
        s.step[f] = d / (1 + s.slope * s.pi[f] * s.notPi[f]);
        value.add(s.size[f] * (t * lambda[f]));
    }
    return value.value();
}

// target - pi, from 1 - pi where pi is above 1/2.
double residual(const Steps &s, int64_t f)
{
    return s.pi[f] > 0.5 ? s.notPi[f] - s.notTarget[f] : s.target[f] - s.pi[f];
}

// product = C v, by a forward difference of pi along v.
void covarianceTimes(Steps &s, const double *v, Scratch scratch)
{
    double largest = 0;
    for (int64_t f = 0; f < s.m; ++f)
        largest = std::max(largest, std::fabs(v[f]));
    const double h = 1e-7 / largest;
    for (int64_t f = 0; f < s.m; ++f)
        s.trial[f] = s.lambda[f] + h * v[f];
    double logTotal;
    piAt(s, s.trial, scratch, s.shiftedPi, s.shiftedNotPi, logTotal);
    for (int64_t f = 0; f < s.m; ++f)
        s.product[f] = (s.pi[f] > 0.5 ? s.notPi[f] - s.shiftedNotPi[f] : s.shiftedPi[f] - s.pi[f]) / h;
}

// The dot product over the items: each group's term as often as it has items.
double dot(const Steps &s, const double *a, const double *b)
{
    double sum = 0;
    for (int64_t f = 0; f < s.m; ++f)
        sum += s.size[f] * (a[f] * b[f]);
    return sum;
}

// s.step = an approximate solution of C step = target - pi, by conjugate
// gradients preconditioned with the diagonal pi (1 - pi); s.pi and s.notPi
// are those at s.lambda and stay so.
void newtonStep(Steps &s, Scratch scratch)
{
    const int64_t m = s.m;
    for (int64_t f = 0; f < m; ++f) {
        s.x[f] = 0;
        s.r[f] = residual(s, f);
        s.z[f] = s.r[f] / (s.pi[f] * s.notPi[f]);
        s.dir[f] = s.z[f];
    }
    double rz = dot(s, s.r, s.z);
    const double start = rz;
    for (int iteration = 0; iteration < 30 && rz > 1e-8 * start; ++iteration) {
        covarianceTimes(s, s.dir, scratch);
        const double curvature = dot(s, s.dir, s.product);
        if (!(curvature > 0))
            break;
        const double a = rz / curvature;
        for (int64_t f = 0; f < m; ++f) {
            s.x[f] += a * s.dir[f];
            s.r[f] -= a * s.product[f];
            s.z[f] = s.r[f] / (s.pi[f] * s.notPi[f]);
        }
        const double next = dot(s, s.r, s.z);
        for (int64_t f = 0; f < m; ++f)
            s.dir[f] = s.z[f] + next / rz * s.dir[f];
        rz = next;
    }
    // Differences of pi at the rounding floor (items near 0 or 1 among few)
    // can make the solution wild; the cheap step, always an ascent, stays.
    double cheap = 0, newton = 0;
    for (int64_t f = 0; f < m; ++f) {
        cheap = std::max(cheap, std::fabs(s.step[f]));
        newton = std::max(newton, std::fabs(s.x[f]));
    }
    if (newton > 0 && newton <= 64 * cheap)
        std::copy(s.x, s.x + m, s.step);
}

// Rounding in L near the top: no try is refused for less. Besides a share
// of L, the bound on the sums' relative rounding (OrrimundInclusion's help),
// which is that of log e_k: at small K among many items it is the larger
// (L moved by 3e-11 from try to try at 10^6 items and K = 1, where 1e-13
// |L| is 1.4e-12).
double noiseOf(const Steps &s, double value)
{
    const double sums = (4.0 * static_cast<double>(s.items.count) + 2.0 * static_cast<double>(s.items.size) + 8) * 0x1p-52;
    return std::max(sums, 1e-13 * std::max(1.0, std::fabs(value)));
}

// A try is taken where L rises beyond its rounding, or, where L cannot tell
// (items near 0 or 1 move it by less), where it stays and the gap falls.
bool better(const Steps &s, double tried, double triedGap, double value, double gap)
{
    if (tried > value + noiseOf(s, value))
        return true;
    return tried >= value - noiseOf(s, value) && triedGap < gap;
}

// Leaves in s.best the lambda of the smallest gap met; the steps end there
// or once rounding keeps them from improving it.
bool settle(Steps &s, Scratch scratch)
{
    const int64_t m = s.m;
    double gap, lastGap = INFINITY;
    double value = evaluate(s, s.lambda, scratch, gap);
    double bestGap = gap;
    std::copy(s.lambda, s.lambda + m, s.best);
    for (int round = 0, stale = 0; round < stepLimit && bestGap > settled && stale < 2 && std::isfinite(gap);
         ++round) {
        if (pollInterrupt(s.workers))
            return false;  // the caller ends the call
        if (gap > 0.25 * lastGap)
            newtonStep(s, scratch);
        lastGap = gap;
        std::copy(s.step, s.step + m, s.x);
        double length = 1, tried = -INFINITY, triedGap = INFINITY;
        for (int half = 0; half < 60; ++half, length /= 2) {
            for (int64_t f = 0; f < m; ++f)
                s.trial[f] = s.lambda[f] + length * s.x[f];
            tried = evaluate(s, s.trial, scratch, triedGap);
            if (better(s, tried, triedGap, value, gap))
                break;
        }
        if (!better(s, tried, triedGap, value, gap))
            break;  // rounding stops the steps: what they reached stands
        std::copy(s.trial, s.trial + m, s.lambda);
        value = tried;
        gap = triedGap;
        stale = gap < bestGap ? 0 : stale + 1;
        if (gap < bestGap) {
            bestGap = gap;
            std::copy(s.lambda, s.lambda + m, s.best);
        }
    }
    return bestGap <= acceptable;
}

// 1 - target for each free item, so that the targets below 1/2 and the
// complements of those above sum to what pi does, size - (count above):
// rounded targets near 1 hold their complements to a few bits only where
// those are tiny, and no design could meet both. The complements above
// 1/2 take up the difference, each in proportion, which moves those
// targets by far less than their rounding. False where they cannot.
bool consistentComplements(Steps &s, int64_t size)
{
    CarriedSum gap, above;
    double count = 0;
    for (int64_t f = 0; f < s.m; ++f) {
        s.notTarget[f] = 1 - s.target[f];  // exact from 1/2 on
        if (s.target[f] > 0.5) {
            gap.add(-s.size[f] * s.notTarget[f]);
            above.add(s.size[f] * s.notTarget[f]);
            count += s.size[f];
        } else {
            gap.add(s.size[f] * s.target[f]);
        }
    }
    gap.add(-(static_cast<double>(size) - count));
    if (count == 0)
        return true;
    const double factor = 1 + gap.value() / above.value();
    if (!(factor > 0))
        return false;
    for (int64_t f = 0; f < s.m; ++f)
        if (s.target[f] > 0.5)
            s.notTarget[f] *= factor;
    return true;
}

// lambda = logit(target), less target / D with D = sum of target (1 -
// target): with sum(p) = k, the size of the unconditioned sample has mean k
// and variance about D, and its normal approximation gives
//   logit(pi_f) = logit(p_f) + p_f / D + (the same for all f) + O(1 / D^2),
// so the start is within O(1 / D^2) of the answer, not O(1 / D). The same
// approximation gives the diagonal of the Jacobian of logit(pi) in lambda as
// 1 + pi (1 - pi) / D, which the cheap step divides by. Only where D is
// large enough for that to hold; below, logit(target) and the plain step.
void startingPoint(Steps &s)
{
    double spread = 0;
    for (int64_t f = 0; f < s.m; ++f)
        spread += s.size[f] * (s.target[f] * s.notTarget[f]);
    s.slope = spread >= 4 ? 1 / spread : 0;
    for (int64_t f = 0; f < s.m; ++f)
        s.lambda[f] = std::log(s.target[f]) - std::log(s.notTarget[f]) - s.slope * s.target[f];
}

}  // namespace

bool sumsToSize(const double *pik, int64_t d, int64_t k)
{
    double sum = 0;
    for (int64_t i = 0; i < d; ++i)
        sum += pik[i];
    return std::fabs(sum - static_cast<double>(k)) <= 1e-9 * static_cast<double>(k);
}

WorkingResult workingProbabilities(const double *pik, int64_t d, int64_t k, Scratch scratch, double *p)
{
    return workingProbabilities(pik, d, k, scratch, Workers{}, p);
}

WorkingResult workingProbabilities(const double *pik, int64_t d, int64_t k, Scratch scratch, const Workers &workers,
                                   double *p)
{
    Steps s;
    s.workers = workers;
    s.items = freeItemsOf(pik, d, k, scratch);
    const int64_t items = s.items.count, left = s.items.size;
    s.groups = tiedGroupsOf(pik, s.items.index, items, scratch);
    s.items.piSlot = s.groups.slot;
    const int64_t m = s.groups.count;
    s.m = m;
    s.size = s.groups.size;
    for (int64_t i = 0; i < d; ++i)
        p[i] = pik[i] == 1 ? 1.0 : 0.0;
    // Each array on a cache line of its own: where the heap hands out a
    // block off the lines, every pass over them was a third slower.
    const size_t count = (static_cast<size_t>(std::max<int64_t>(m, 1)) + 7) & ~size_t{7};
    double *memory = static_cast<double *>(scratch.take(15 * count * sizeof(double) + 64, "Cannot get memory for the steps."));
    double *const first = reinterpret_cast<double *>((reinterpret_cast<uintptr_t>(memory) + 63) & ~uintptr_t{63});
    double **const arrays[] = {&s.target, &s.notTarget, &s.lambda, &s.best, &s.trial, &s.step, &s.pi, &s.notPi, &s.shiftedPi,
                               &s.shiftedNotPi, &s.x, &s.r, &s.z, &s.dir, &s.product};
    for (size_t a = 0; a < std::size(arrays); ++a)
        *arrays[a] = first + a * count;
    WorkingResult result = WorkingResult::fine;
    CarriedSum free;
    for (int64_t i = 0; i < items; ++i)
        free.add(pik[s.items.index[i]]);
    for (int64_t f = 0; f < m; ++f) {
        s.target[f] = pik[s.items.index[s.groups.first[f]]] * static_cast<double>(left) / free.value();
        if (left < items && s.target[f] >= 1)
            result = WorkingResult::reachesOne;
    }
    if (result == WorkingResult::fine && !consistentComplements(s, left))
        result = WorkingResult::reachesOne;
    startingPoint(s);
    if (result == WorkingResult::fine && left > 0 && left < items) {
        if (!settle(s, scratch))
            result = WorkingResult::notConverged;
        const double mu = sizeShift(s.best, s.size, m, left);
        for (int64_t i = 0; i < items; ++i)
            p[s.items.index[i]] = logistic(s.best[s.groups.groupOf[i]] + mu);
    } else if (result == WorkingResult::fine && left == items) {
        for (int64_t i = 0; i < items; ++i)
            p[s.items.index[i]] = 1;
    }
    scratch.release(memory);
    releaseTied(s.groups, scratch);
    releaseFree(s.items, scratch);
    return result;
}
