// The fitted parameters are those that enter ll, an absent colour's alpha
// left out; the others are held (at 0, or -Inf) while Newton's method moves
// these. The steps, the line search and the tests of a rise are
// CalvettaFit's, in k dimensions: Cholesky factors in place of the 2 x 2
// inverse.
#include "lattice_fit.h"

#include "fit_directions.h"
#include "small_matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

struct Space {
    int k;
    int count;                   // fitted parameters
    int index[maximumParameters];  // theirs among the k
};

struct Point {
    LatticeParams theta;
    double ll;
    LatticeCurvature curvature;
};

struct Problem {
    const LatticeModel &model;
    const LatticeCensus &census;
    Space space;
};

Point evaluate(const Problem &p, const LatticeParams &theta)
{
    return {theta, censusLogLik(p.model, theta, p.census), censusCurvature(p.model, theta, p.census)};
}

double gradientOf(const Problem &p, const Point &at, int i) { return at.curvature.gradient[p.space.index[i]]; }

// Minus H over the fitted parameters.
void curvatureOf(const Problem &p, const Point &at, double *a)
{
    const int k = p.space.k, r = p.space.count;
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < r; ++i)
            a[i + j * r] = -at.curvature.hessian[p.space.index[i] + p.space.index[j] * k];
}

int64_t ownedOf(const LatticeCensus &census, int color)
{
    int64_t items = 0;
    for (size_t p = 0; p < census.patterns.size(); ++p)
        items += census.owned[p * codeWidth(census) + color];
    return items;
}

bool anyColorless(const LatticeCensus &census) { return ownedOf(census, 0) != 0; }

void featureOf(const LatticeModel &model, const LatticeCounts &counts, int color, double *x)
{
    const int k = parameterCount(model);
    x[0] = counts.vertical[color - 1];
    x[1] = counts.horizontal[color - 1];
    for (int j = 2; j < k; ++j)
        x[j] = color == j;
}

// The distinct nonzero differences x(own) - x(c) over every owned item and
// every colour c it could have had (one of no chance could not).
std::vector<Difference> countDifferences(const LatticeModel &model, const LatticeCensus &census, const bool *absent)
{
    const int k = parameterCount(model), q = model.colors;
    std::vector<Difference> all;
    double own[maximumParameters], other[maximumParameters];
    for (size_t p = 0; p < census.patterns.size(); ++p)
        for (int a = 1; a <= q; ++a) {
            if (census.owned[p * codeWidth(census) + a] == 0)
                continue;
            featureOf(model, census.patterns[p], a, own);
            for (int c = 1; c <= q; ++c) {
                if (c == a || absent[c - 1])
                    continue;
                featureOf(model, census.patterns[p], c, other);
                Difference d(static_cast<size_t>(k));
                bool zero = true;
                for (int i = 0; i < k; ++i) {
                    d[i] = own[i] - other[i];
                    zero = zero && d[i] == 0;
                }
                if (!zero)
                    all.push_back(d);
            }
        }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

LatticeFit emptyFit(const LatticeModel &model)
{
    LatticeFit fit{};
    fit.parameters = parameterCount(model);
    for (int i = 0; i < maximumParameters; ++i) {
        fit.params[i] = fit.gradient[i] = notANumber;
        fit.se[i] = inf;
        fit.direction[i] = 0;
    }
    for (int i = 0; i < maximumParameters * maximumParameters; ++i)
        fit.covariance[i] = fit.hessian[i] = notANumber;
    fit.ll = notANumber;
    fit.end = FitEnd::unidentified;
    return fit;
}

// The Newton step on the fitted parameters and its decrement g . step;
// false where -H is not positive definite on them in double arithmetic.
bool newtonStep(const Problem &p, const Point &at, double *step, double *decrement)
{
    const int r = p.space.count;
    double a[maximumParameters * maximumParameters], l[maximumParameters * maximumParameters], g[maximumParameters];
    curvatureOf(p, at, a);
    for (int i = 0; i < r; ++i)
        g[i] = gradientOf(p, at, i);
    if (!choleskyFactor(a, r, r, l))
        return false;
    choleskySolve(l, r, g, step);
    *decrement = 0;
    for (int i = 0; i < r; ++i)
        *decrement += g[i] * step[i];
    return std::isfinite(*decrement);
}

// How far one step may go: as far as the largest fitted parameter, at least 1.
double reachOf(const Problem &p, const Point &at)
{
    double reach = 1;
    for (int i = 0; i < p.space.count; ++i)
        reach = std::fmax(reach, std::fabs(at.theta.theta[p.space.index[i]]));
    return reach;
}

double lengthOf(const double *v, int r)
{
    double s = 0;
    for (int i = 0; i < r; ++i)
        s += v[i] * v[i];
    return std::sqrt(s);
}

void gradientStep(const Problem &p, const Point &at, double *step)
{
    const int r = p.space.count;
    for (int i = 0; i < r; ++i)
        step[i] = gradientOf(p, at, i);
    const double length = lengthOf(step, r), reach = reachOf(p, at);
    for (int i = 0; i < r; ++i)
        step[i] = length > 0 ? step[i] / length * reach : 0;
}

// The step shortened to the reach; returns g . step.
double withinReach(const Problem &p, const Point &at, double *step)
{
    const int r = p.space.count;
    const double length = lengthOf(step, r), reach = reachOf(p, at);
    if (length > reach)
        for (int i = 0; i < r; ++i)
            step[i] *= reach / length;
    double rise = 0;
    for (int i = 0; i < r; ++i)
        rise += gradientOf(p, at, i) * step[i];
    return rise;
}

double resolutionOf(double ll) { return 0x1p-40 * std::fabs(ll); }

LatticeParams movedBy(const Problem &p, const Point &at, const double *step, double t)
{
    LatticeParams theta = at.theta;
    for (int i = 0; i < p.space.count; ++i)
        theta.theta[p.space.index[i]] = at.theta.theta[p.space.index[i]] + t * step[i];
    return theta;
}

// Whether the step to theta (t of the full one) rises enough: by ll itself,
// or, where ll cannot show the rise promised, by the rule of the trapezoid
// over the slopes at the two ends.
bool risesEnough(const Problem &p, Point *at, const LatticeParams &theta, const double *step, double t,
                 double decrement)
{
    const double promised = 0.25 * t * decrement, ll = censusLogLik(p.model, theta, p.census);
    if (ll >= at->ll + promised && (ll > at->ll || t * decrement < 1e-300)) {
        *at = evaluate(p, theta);
        return true;
    }
    if (!(promised < resolutionOf(at->ll)))
        return false;
    const Point trial = evaluate(p, theta);
    double slope = 0;
    for (int i = 0; i < p.space.count; ++i)
        slope += gradientOf(p, trial, i) * step[i];
    if (!(t * (decrement + slope) / 2 >= promised))
        return false;
    *at = trial;
    return true;
}

bool sameFitted(const Problem &p, const LatticeParams &a, const LatticeParams &b)
{
    for (int i = 0; i < p.space.count; ++i)
        if (a.theta[p.space.index[i]] != b.theta[p.space.index[i]])
            return false;
    return true;
}

// Halves the step until ll rises by a quarter of what the decrement
// promises; the length of the step taken, or 0 where none of 2^-60 did, or
// where the step no longer moves the parameters (a shorter one would not
// either, and the same point would be taken again and again).
double lineSearch(const Problem &p, Point *at, const double *step, double decrement)
{
    for (double t = 1; t >= 0x1p-60; t /= 2) {
        const LatticeParams theta = movedBy(p, *at, step, t);
        if (sameFitted(p, theta, at->theta))
            return 0;
        if (risesEnough(p, at, theta, step, t, decrement))
            return t * lengthOf(step, p.space.count);
    }
    return 0;
}

// The last points a fit has taken. Each step is a function of its point
// alone, so a fit that comes back to one of them would only go round again:
// near the maximum steps of an ulp or two can cycle short of a tolerance
// finer than doubles resolve.
struct Visited {
    static const int size = 16;
    LatticeParams theta[size];
    int count = 0;

    bool holds(const Problem &p, const LatticeParams &t) const
    {
        for (int k = 0; k < count && k < size; ++k)
            if (sameFitted(p, theta[k], t))
                return true;
        return false;
    }
    void add(const LatticeParams &t) { theta[count++ % size] = t; }
};

void standardErrors(const Problem &p, const Point &at, LatticeFit *fit)
{
    const int r = p.space.count, k = p.space.k;
    double a[maximumParameters * maximumParameters], l[maximumParameters * maximumParameters],
        inverse[maximumParameters * maximumParameters];
    curvatureOf(p, at, a);
    const bool definite = choleskyFactor(a, r, r, l);
    if (definite)
        choleskyInverse(l, r, inverse);
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < r; ++i)
            fit->covariance[p.space.index[i] + p.space.index[j] * k] = definite ? inverse[i + j * r] : notANumber;
    for (int i = 0; i < r; ++i)
        fit->se[p.space.index[i]] = definite ? std::sqrt(inverse[i + i * r]) : notANumber;
    for (int i = 0; i < k * k; ++i)
        fit->hessian[i] = at.curvature.hessian[i];
}

void newton(const Problem &p, const LatticeParams &start, const FitSettings &settings, FitProgress progress,
            LatticeFit *fit)
{
    Point at = evaluate(p, start);
    Visited visited;
    fit->end = FitEnd::iterationLimit;
    for (;;) {
        double step[maximumParameters], decrement = 0;
        const bool newtonian = newtonStep(p, at, step, &decrement);
        if (newtonian && decrement < settings.tolerance) {
            fit->end = FitEnd::converged;
            break;
        }
        if (fit->iterations == settings.maxIterations)
            break;
        if (!newtonian)
            gradientStep(p, at, step);
        const double rise = withinReach(p, at, step);
        visited.add(at.theta);
        const double taken = rise > 0 ? lineSearch(p, &at, step, rise) : 0;
        if (!(taken > 0)) {
            fit->end = FitEnd::stalled;
            break;
        }
        ++fit->iterations;
        if (progress.step)
            progress.step(progress.context, fit->iterations, at.ll, newtonian ? decrement : notANumber, taken);
        if (visited.holds(p, at.theta)) {
            fit->end = FitEnd::stalled;
            break;
        }
    }
    for (int i = 0; i < p.space.count; ++i)
        fit->params[p.space.index[i]] = at.theta.theta[p.space.index[i]];
    for (int i = 0; i < p.space.k; ++i)
        fit->gradient[i] = at.curvature.gradient[i];
    fit->ll = at.ll;
    standardErrors(p, at, fit);
}

void markAbsent(const LatticeModel &model, const LatticeCensus &census, LatticeFit *fit)
{
    for (int c = 1; model.colorTerms && c <= model.colors; ++c)
        fit->absent[c - 1] = ownedOf(census, c) == 0;
    fit->referenceAbsent = model.colorTerms && fit->absent[0];
    for (int c = 2; model.colorTerms && c <= model.colors; ++c)
        if (fit->absent[c - 1]) {
            fit->params[c] = -inf;
            fit->se[c] = notANumber;
        }
}

void atInfinity(const Problem &p, const Difference &d, const LatticeParams &start, LatticeFit *fit)
{
    fit->end = FitEnd::atInfinity;
    for (int i = 0; i < p.space.count; ++i) {
        const int j = p.space.index[i];
        fit->direction[j] = d[j];
        fit->params[j] = d[j] > 0 ? inf : d[j] < 0 ? -inf : notANumber;
    }
    const Point at = evaluate(p, start);
    fit->ll = at.ll;
    for (int i = 0; i < p.space.k; ++i)
        fit->gradient[i] = at.curvature.gradient[i];
}

}  // namespace

LatticeParams fittedParams(const LatticeModel &model, const LatticeFit &fit, const double *free)
{
    LatticeParams theta{};
    for (int i = 0; i < fit.parameters; ++i)
        theta.theta[i] = fit.identified[i] ? free[i] : 0;
    for (int c = 2; model.colorTerms && c <= model.colors; ++c)
        if (fit.absent[c - 1])
            theta.theta[c] = -inf;
    return theta;
}

LatticeFit fitLattice(const LatticeModel &model, const LatticeCensus &census, const double *start,
                      const FitSettings &settings, FitProgress progress)
{
    LatticeFit fit = emptyFit(model);
    if (anyColorless(census)) {
        fit.end = FitEnd::undefined;
        return fit;
    }
    markAbsent(model, census, &fit);
    if (fit.referenceAbsent)
        return fit;
    const int k = parameterCount(model);
    const std::vector<Difference> differences = countDifferences(model, census, fit.absent);
    const std::vector<bool> unidentified = unidentifiedParameters(differences, k);
    Problem p{model, census, {k, 0, {}}};
    for (int i = 0; i < k; ++i) {
        const bool absent = i >= 2 && fit.absent[i - 1];
        fit.identified[i] = !absent && !unidentified[i] && !differences.empty();
        if (fit.identified[i])
            p.space.index[p.space.count++] = i;
    }
    if (p.space.count == 0)
        return fit;
    const LatticeParams begin = fittedParams(model, fit, start);
    std::vector<Difference> fitted;
    for (const Difference &x : differences) {
        Difference d(static_cast<size_t>(k), 0);
        for (int i = 0; i < p.space.count; ++i)
            d[p.space.index[i]] = x[p.space.index[i]];
        fitted.push_back(d);
    }
    const Difference d = directionToInfinity(fitted, k);
    if (!d.empty()) {
        atInfinity(p, d, begin, &fit);
        return fit;
    }
    newton(p, begin, settings, progress, &fit);
    return fit;
}
