// The null space from the eigenvectors of X'X, whose entries are whole
// numbers; the direction by Lawson and Hanson's active set method, whose
// passive columns stay few (at most k independent ones), each inner step a
// least squares of that many columns through normal equations.
#include "fit_directions.h"

#include "small_matrix.h"

#include <algorithm>
#include <cmath>

namespace {

double dot(const double *a, const double *b, int k)
{
    double s = 0;
    for (int i = 0; i < k; ++i)
        s += a[i] * b[i];
    return s;
}

double norm(const Difference &a) { return std::sqrt(dot(a.data(), a.data(), static_cast<int>(a.size()))); }

// z on the passive columns: the least squares of E_P z = b through E_P' E_P;
// false where those columns are dependent in double arithmetic.
bool passiveSolution(const std::vector<Difference> &x, const std::vector<size_t> &passive, const Difference &b, int k,
                     std::vector<double> *z)
{
    // The arrays are column-major p x p, as choleskyFactor is given them, and p counts the passive
    // columns, not k.
    const int p = static_cast<int>(passive.size());
    std::vector<double> normal(static_cast<size_t>(p * p)), right(static_cast<size_t>(p)), l(static_cast<size_t>(p * p));
    for (int i = 0; i < p; ++i) {
        right[i] = dot(x[passive[i]].data(), b.data(), k);
        for (int j = 0; j < p; ++j)
            normal[i + j * p] = dot(x[passive[i]].data(), x[passive[j]].data(), k);
    }
    z->assign(static_cast<size_t>(p), 0);
    // The comma expression runs the solve for its effect and yields true; where the factor fails,
    // z stays all zeros and must not be used.
    return choleskyFactor(normal.data(), p, p, l.data()) && (choleskySolve(l.data(), p, right.data(), z->data()), true);
}

// b - E mu, E's columns the differences.
Difference residual(const std::vector<Difference> &x, const std::vector<double> &mu, const Difference &b, int k)
{
    Difference r = b;
    // The inner loop's condition skips columns with mu at 0, so the cost follows the few passive
    // columns rather than all of x.
    for (size_t j = 0; j < x.size(); ++j)
        for (int i = 0; mu[j] != 0 && i < k; ++i)
            r[i] -= mu[j] * x[j][i];
    return r;
}

// Lawson and Hanson: min |E mu - b| over mu >= 0, b = -E 1; the residual.
Difference nonnegativeResidual(const std::vector<Difference> &x, const Difference &b, int k)
{
    const size_t m = x.size();
    std::vector<double> mu(m, 0);
    std::vector<bool> inPassive(m, false);
    std::vector<size_t> passive;
    double scale = 1;
    for (const Difference &d : x)
        scale = std::fmax(scale, norm(d));
    // The scale is the longest column, at least 1, so the threshold on x . r grows with the
    // products it judges: with a longest column of 5 and |b| = 20 it is 1e-10.
    const double tolerance = 1e-12 * scale * std::fmax(1, norm(b));
    Difference r = b;
    // Each pass lets one column in. The cap ends the loop even if rounding makes columns enter and
    // leave for ever; directionToInfinity tests the residual afterwards.
    for (size_t outer = 0; outer < 3 * m + 30; ++outer) {
        size_t best = m;
        double top = tolerance;
        // A positive w = x[j] . r means that raising mu[j] shortens the residual. When no column
        // outside the passive set exceeds the tolerance, mu is optimal and -r has no clearly
        // negative product with those columns.
        for (size_t j = 0; j < m; ++j) {
            const double w = dot(x[j].data(), r.data(), k);
            if (!inPassive[j] && w > top)
                top = w, best = j;
        }
        if (best == m)
            break;
        inPassive[best] = true;
        passive.push_back(best);
        for (;;) {
            std::vector<double> z;
            if (!passiveSolution(x, passive, b, k, &z)) {
                // The entering column depends on the others, so the search ends with the mu
                // reached so far, which is still nonnegative.
                inPassive[best] = false;
                passive.pop_back();
                return residual(x, mu, b, k);
            }
            // Move from mu towards z only until the first weight reaches 0. With mu = 2 and z =
            // -1, alpha = 2 / 3 and the weight becomes 2 + 2/3 * (-3) = 0. An alpha of 1 means
            // that z was taken whole.
            double alpha = 1;
            for (size_t i = 0; i < passive.size(); ++i)
                if (z[i] <= 0)
                    alpha = std::min(alpha, mu[passive[i]] / (mu[passive[i]] - z[i]));
            for (size_t i = 0; i < passive.size(); ++i)
                mu[passive[i]] += alpha * (z[i] - mu[passive[i]]);
            if (alpha == 1)
                break;
            // Weights that reached 0 leave the passive set, and the smaller problem is solved
            // again before r is renewed.
            std::vector<size_t> kept;
            for (size_t j : passive) {
                if (mu[j] <= 0) {
                    mu[j] = 0;
                    inPassive[j] = false;
                } else {
                    kept.push_back(j);
                }
            }
            passive.swap(kept);
        }
        r = residual(x, mu, b, k);
    }
    return r;
}

}  // namespace

std::vector<bool> unidentifiedParameters(const std::vector<Difference> &differences, int k)
{
    // The Gram matrix G sums x x', so d' G d is the sum of (d . x)^2 and is 0 exactly where d is
    // orthogonal to every difference. The single difference (1, -1) gives eigenvalues 2 and 0, the
    // latter with (1, 1) / sqrt(2), so both parameters are marked.
    std::vector<double> gram(static_cast<size_t>(k * k), 0), values(static_cast<size_t>(k)),
        vectors(static_cast<size_t>(k * k));
    for (const Difference &x : differences)
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i)
                gram[i + j * k] += x[i] * x[j];
    symmetricEigen(gram.data(), k, values.data(), vectors.data());
    double largest = 0;
    for (double v : values)
        largest = std::fmax(largest, std::fabs(v));
    std::vector<bool> unidentified(static_cast<size_t>(k), false);
    for (int c = 0; c < k; ++c) {
        // Eigenvalues are judged against the largest, since rounding seldom leaves an exact 0.
        // With no differences the largest is 0 and every eigenvector counts as null.
        if (values[c] > 1e-9 * largest && largest > 0)
            continue;
        for (int i = 0; i < k; ++i)
            if (std::fabs(vectors[i + c * k]) > 1e-7)
                unidentified[i] = true;
    }
    return unidentified;
}

Difference directionToInfinity(const std::vector<Difference> &differences, int k)
{
    if (differences.empty())
        return {};
    // With b = -(sum of x), the residual b - E mu is minus the sum of (1 + mu[j]) x[j], which is
    // why its sign is turned below. For (1, 0) and (-2, 0), b = (1, 0) and mu = (1, 0) cancel the
    // sum, so no direction exists; for (1, 0) and (0, 1), mu stays 0 and d = (1, 1).
    Difference b(static_cast<size_t>(k), 0);
    for (const Difference &x : differences)
        for (int i = 0; i < k; ++i)
            b[i] -= x[i];
    Difference d = nonnegativeResidual(differences, b, k);
    for (double &v : d)
        v = -v;
    const double length = norm(d);
    // A negligible residual means that a strictly positive combination vanishes, so ll has a
    // finite maximum. The negated test also turns away a NaN length.
    if (!(length > 1e-9 * std::fmax(1, norm(b))))
        return {};
    double rise = 0;
    for (const Difference &x : differences) {
        if (norm(x) == 0)
            continue;
        // The cosine makes the test independent of the lengths of x and d; zero differences are
        // skipped because they would divide by 0.
        const double along = dot(x.data(), d.data(), k) / (norm(x) * length);
        if (along < -1e-9)
            return {};
        rise = std::fmax(rise, along);
    }
    if (!(rise > 1e-9))
        return {};
    // Rounding residue is set to exactly 0 because atInfinity in lattice_fit.cpp turns the sign of
    // each component into +Inf, -Inf or NaN.
    for (double &v : d)
        v = std::fabs(v) < 1e-12 * length ? 0 : v / length;
    return d;
}
