// First what the counts alone decide: which weights enter ll (a weight
// whose count is the same for every color of every owned pattern cancels),
// and whether ll has a finite maximum. It has none exactly when some
// direction d never lowers any owned item's ln P and raises one: d . x >= 0
// for every difference x = X(own color) - X(c) of counts X = (V, H), and
// > 0 for some. Such a d, where one exists, lies on the boundary of the
// cone of all of them, perpendicular to some x, or is x itself where all x
// lie on one ray: so trying x, and x turned a quarter each way, for every
// distinct x finds one. Then Newton's method on the weights that enter.
#include "field_fit.h"

#include "scoring/color_law.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

using Difference = std::pair<double, double>;  // whole counts, exact below 2^26

int64_t ownedItems(const FieldCensus &census, size_t p)
{
    int64_t items = 0;
    for (int color = 0; color < 8; ++color)
        items += census.owned[8 * p + color];
    return items;
}

// The distinct nonzero differences of counts between each owned item's
// color and the others.
std::vector<Difference> countDifferences(const FieldCensus &census)
{
    std::vector<Difference> all;
    for (size_t p = 0; p < census.patterns.size(); ++p) {
        const NeighborCounts &x = census.patterns[p];
        for (int own = 1; own <= colorCount; ++own) {
            if (census.owned[8 * p + own] == 0)
                continue;
            for (int c = 0; c < colorCount; ++c) {
                const Difference d{x.vertical[own - 1] - x.vertical[c], x.horizontal[own - 1] - x.horizontal[c]};
                if (d.first != 0 || d.second != 0)
                    all.push_back(d);
            }
        }
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// Whether d never lowers and somewhere raises ln P.
bool risesForEver(const Difference &d, const std::vector<Difference> &differences)
{
    bool raises = false;
    for (const Difference &x : differences) {
        const double dot = d.first * x.first + d.second * x.second;
        if (dot < 0)
            return false;
        raises = raises || dot > 0;
    }
    return raises;
}

// The sum of the unit candidates that rise for ever, made a unit itself;
// zero where none does. A sum of such directions is one too.
Difference directionToInfinity(const std::vector<Difference> &differences)
{
    Difference sum{0, 0};
    for (const Difference &x : differences)
        for (const Difference &d : {x, Difference{-x.second, x.first}, Difference{x.second, -x.first}})
            if (risesForEver(d, differences)) {
                const double length = std::hypot(d.first, d.second);
                sum.first += d.first / length;
                sum.second += d.second / length;
            }
    const double length = std::hypot(sum.first, sum.second);
    return length > 0 ? Difference{sum.first / length, sum.second / length} : Difference{0, 0};
}

// Every difference parallel to the first: only one combination of the
// weights enters ll.
bool allParallel(const std::vector<Difference> &differences)
{
    for (const Difference &x : differences)
        if (x.first * differences[0].second != x.second * differences[0].first)
            return false;
    return true;
}

FieldFit emptyFit()
{
    FieldFit fit;
    fit.params[0] = fit.params[1] = notANumber;
    fit.se[0] = fit.se[1] = inf;
    fit.ll = notANumber;
    fit.gradient[0] = fit.gradient[1] = notANumber;
    fit.iterations = 0;
    fit.end = FitEnd::unidentified;
    fit.identified[0] = fit.identified[1] = false;
    fit.direction[0] = fit.direction[1] = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            fit.covariance[i][j] = fit.hessian[i][j] = notANumber;
    return fit;
}

struct Point {
    double beta[2];
    double ll;
    Curvature curvature;
};

Point evaluate(const double beta[2], const FieldCensus &census)
{
    return {{beta[0], beta[1]}, censusLogLik(beta[0], beta[1], census), censusCurvature(beta[0], beta[1], census)};
}

// The Newton step on the identified weights, and its decrement g . step;
// false where H is not negative definite on them in double arithmetic (far
// from the maximum, where every law is nearly certain, it rounds to 0).
bool newtonStep(const Point &at, const bool identified[2], double step[2], double *decrement)
{
    const double *g = at.curvature.gradient;
    const double a = -at.curvature.hessian[0][0], b = -at.curvature.hessian[0][1], d = -at.curvature.hessian[1][1];
    step[0] = step[1] = 0;
    if (identified[0] && identified[1]) {
        const double det = a * d - b * b;
        if (!(a > 0 && det > 0))
            return false;
        step[0] = (d * g[0] - b * g[1]) / det;
        step[1] = (a * g[1] - b * g[0]) / det;
    } else {
        const int i = identified[0] ? 0 : 1;
        const double curvature = i == 0 ? a : d;
        if (!(curvature > 0))
            return false;
        step[i] = g[i] / curvature;
    }
    *decrement = g[0] * step[0] + g[1] * step[1];
    return std::isfinite(*decrement);
}

// How far one step may go: as far as the larger weight, at least 1. Far
// from the maximum H is nearly 0 and a Newton step beyond any scale of the
// problem, which halving alone would not bring back.
double reachOf(const Point &at) { return std::fmax(1, std::fmax(std::fabs(at.beta[0]), std::fabs(at.beta[1]))); }

// Where there is no Newton step: along the gradient, as far as the reach.
void gradientStep(const Point &at, const bool identified[2], double step[2])
{
    const double *g = at.curvature.gradient;
    const double length = std::hypot(identified[0] ? g[0] : 0, identified[1] ? g[1] : 0);
    for (int i = 0; i < 2; ++i)
        step[i] = identified[i] && length > 0 ? g[i] / length * reachOf(at) : 0;
}

// The step shortened to the reach; returns g . step.
double withinReach(const Point &at, double step[2])
{
    const double length = std::hypot(step[0], step[1]), reach = reachOf(at);
    if (length > reach)
        step[0] *= reach / length, step[1] *= reach / length;
    return at.curvature.gradient[0] * step[0] + at.curvature.gradient[1] * step[1];
}

// The least rise of ll that its sum over patterns can show: every term is
// ln P <= 0, so |ll| is the sum of their sizes, and the rounding of the sum
// grows with it.
double resolutionOf(double ll) { return 0x1p-40 * std::fabs(ll); }

// Whether the step to beta (t of the full one) rises enough: by ll itself,
// or, where ll cannot show the rise promised, by the rule of the trapezoid
// over the slopes at the two ends, exact for a quadratic and close to it
// there, near the maximum, and free of the cancellation of ll's.
bool risesEnough(const FieldCensus &census, Point *at, const double beta[2], const double step[2], double t,
                 double decrement)
{
    const double promised = 0.25 * t * decrement, ll = censusLogLik(beta[0], beta[1], census);
    if (ll >= at->ll + promised && (ll > at->ll || t * decrement < 1e-300)) {
        *at = evaluate(beta, census);
        return true;
    }
    if (!(promised < resolutionOf(at->ll)))
        return false;
    const Point trial = evaluate(beta, census);
    const double slope = trial.curvature.gradient[0] * step[0] + trial.curvature.gradient[1] * step[1];
    if (!(t * (decrement + slope) / 2 >= promised))
        return false;
    *at = trial;
    return true;
}

// Halves the step until ll rises by a quarter of what the decrement
// promises; false where no step of 2^-60 or more does, or where the step
// no longer moves the weights: a shorter one would not either, and the
// same point would be taken again and again.
bool lineSearch(const FieldCensus &census, Point *at, const double step[2], double decrement)
{
    for (double t = 1; t >= 0x1p-60; t /= 2) {
        const double beta[2] = {at->beta[0] + t * step[0], at->beta[1] + t * step[1]};
        if (beta[0] == at->beta[0] && beta[1] == at->beta[1])
            return false;
        if (risesEnough(census, at, beta, step, t, decrement))
            return true;
    }
    return false;
}

// (-H)^-1 of the weights identified, the square of their se beside it.
void covarianceOf(const Point &at, FieldFit *fit)
{
    const double a = -at.curvature.hessian[0][0], b = -at.curvature.hessian[0][1], d = -at.curvature.hessian[1][1];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            fit->hessian[i][j] = at.curvature.hessian[i][j];
            fit->covariance[i][j] = i == j ? fit->se[i] * fit->se[i] : notANumber;
        }
    if (fit->identified[0] && fit->identified[1]) {
        const double det = a * d - b * b;
        fit->covariance[0][0] = d / det;
        fit->covariance[1][1] = a / det;
        fit->covariance[0][1] = fit->covariance[1][0] = -b / det;
    }
}

void standardErrors(const Point &at, FieldFit *fit)
{
    const double a = -at.curvature.hessian[0][0], b = -at.curvature.hessian[0][1], d = -at.curvature.hessian[1][1];
    if (fit->identified[0] && fit->identified[1]) {
        const double det = a * d - b * b;
        fit->se[0] = std::sqrt(d / det);
        fit->se[1] = std::sqrt(a / det);
    } else {
        fit->se[0] = fit->identified[0] ? std::sqrt(1 / a) : inf;
        fit->se[1] = fit->identified[1] ? std::sqrt(1 / d) : inf;
    }
    covarianceOf(at, fit);
}

// The last points a fit has taken. Each step is a function of its point
// alone, so a fit that comes back to one of them would only go round again:
// near the maximum, where g is rounding, steps of an ulp or two can cycle
// among a few points short of any tolerance finer than doubles resolve.
struct Visited {
    static const int size = 16;
    double beta[size][2];
    int count = 0;

    bool holds(const double b[2]) const
    {
        for (int k = 0; k < count && k < size; ++k)
            if (beta[k][0] == b[0] && beta[k][1] == b[1])
                return true;
        return false;
    }

    void add(const double b[2])
    {
        beta[count % size][0] = b[0];
        beta[count % size][1] = b[1];
        ++count;
    }
};

void newton(const FieldCensus &census, const double start[2], const FitSettings &settings, FitProgress progress,
            FieldFit *fit)
{
    const double beta[2] = {fit->identified[0] ? start[0] : 0, fit->identified[1] ? start[1] : 0};
    Point at = evaluate(beta, census);
    Visited visited;
    fit->end = FitEnd::iterationLimit;
    for (;;) {
        double step[2], decrement = 0;
        const bool newtonian = newtonStep(at, fit->identified, step, &decrement);
        if (newtonian && decrement < settings.tolerance) {
            fit->end = FitEnd::converged;
            break;
        }
        if (fit->iterations == settings.maxIterations)
            break;
        if (!newtonian)
            gradientStep(at, fit->identified, step);
        const double rise = withinReach(at, step);
        visited.add(at.beta);
        const double before[2] = {at.beta[0], at.beta[1]};
        if (!(rise > 0) || !lineSearch(census, &at, step, rise)) {
            fit->end = FitEnd::stalled;
            break;
        }
        ++fit->iterations;
        if (progress.step)
            progress.step(progress.context, fit->iterations, at.ll, newtonian ? decrement : notANumber,
                          std::hypot(at.beta[0] - before[0], at.beta[1] - before[1]));
        if (visited.holds(at.beta)) {
            fit->end = FitEnd::stalled;
            break;
        }
    }
    for (int i = 0; i < 2; ++i) {
        fit->params[i] = fit->identified[i] ? at.beta[i] : notANumber;
        fit->gradient[i] = at.curvature.gradient[i];
    }
    fit->ll = at.ll;
    standardErrors(at, fit);
}

bool anyColorless(const FieldCensus &census)
{
    for (size_t p = 0; p < census.patterns.size(); ++p)
        if (census.owned[8 * p] != 0)
            return true;
    return false;
}

}  // namespace

// ln P(c) of each pattern's owned colors from the log of the total of its
// weights: where the plain exponents are a law, e(c) - (max e + ln total),
// else their limit (color_law.h).
double censusLogLik(double betaV, double betaH, const FieldCensus &census)
{
    double total = 0;
    for (size_t p = 0; p < census.patterns.size(); ++p) {
        if (ownedItems(census, p) == 0)
            continue;
        ColorExponents e;
        double weight[colorCount];
        const double logShifted = std::log(shiftedLaw(betaV, betaH, census.patterns[p], &e, weight));
        const double logTotal = e.largest + logShifted;
        for (int c = 0; c < 8; ++c) {
            if (census.owned[8 * p + c] == 0)
                continue;
            const double own = c == 0 ? notANumber : e.exponent[c - 1];
            const double logP = e.scale == 1 ? own - logTotal : e.scale * (own - e.largest) - logShifted;
            total += static_cast<double>(census.owned[8 * p + c]) * logP;
        }
    }
    return total;
}

FieldFit fitCensus(const FieldCensus &census, const double start[2], const FitSettings &settings, FitProgress progress)
{
    FieldFit fit = emptyFit();
    if (anyColorless(census)) {
        fit.end = FitEnd::undefined;
        return fit;
    }
    const std::vector<Difference> differences = countDifferences(census);
    for (const Difference &x : differences) {
        fit.identified[0] = fit.identified[0] || x.first != 0;
        fit.identified[1] = fit.identified[1] || x.second != 0;
    }
    const Difference d = directionToInfinity(differences);
    if (d.first != 0 || d.second != 0) {
        fit.end = FitEnd::atInfinity;
        fit.direction[0] = d.first;
        fit.direction[1] = d.second;
        for (int i = 0; i < 2; ++i)
            fit.params[i] = fit.direction[i] > 0 ? inf : fit.direction[i] < 0 ? -inf : notANumber;
        fit.ll = censusLogLik(start[0], start[1], census);
        const Curvature c = censusCurvature(start[0], start[1], census);
        fit.gradient[0] = c.gradient[0];
        fit.gradient[1] = c.gradient[1];
        return fit;
    }
    if (differences.empty() || (fit.identified[0] && fit.identified[1] && allParallel(differences))) {
        fit.identified[0] = fit.identified[1] = false;
        return fit;
    }
    newton(census, start, settings, progress, &fit);
    return fit;
}
