// Dense symmetric systems of at most a few dozen unknowns, column-major:
// the Newton steps, covariances and least squares of the lattice's fit.
#pragma once

#include <cmath>

// The lower Cholesky factor of the k x k positive definite a (column-major,
// stride lda) into l; false where a is not positive definite in double
// arithmetic (a pivot not > 0, or not finite).
inline bool choleskyFactor(const double *a, int lda, int k, double *l)
{
    for (int j = 0; j < k; ++j) {
        double d = a[j + j * lda];
        for (int p = 0; p < j; ++p)
            d -= l[j + p * k] * l[j + p * k];
        if (!(d > 0) || !std::isfinite(d))
            return false;
        l[j + j * k] = std::sqrt(d);
        for (int i = j + 1; i < k; ++i) {
            double s = a[i + j * lda];
            for (int p = 0; p < j; ++p)
                s -= l[i + p * k] * l[j + p * k];
            l[i + j * k] = s / l[j + j * k];
        }
        for (int i = 0; i < j; ++i)
            l[i + j * k] = 0;
    }
    return true;
}

// x = (l l')^-1 b.
inline void choleskySolve(const double *l, int k, const double *b, double *x)
{
    for (int i = 0; i < k; ++i) {
        double s = b[i];
        for (int p = 0; p < i; ++p)
            s -= l[i + p * k] * x[p];
        x[i] = s / l[i + i * k];
    }
    for (int i = k - 1; i >= 0; --i) {
        double s = x[i];
        for (int p = i + 1; p < k; ++p)
            s -= l[p + i * k] * x[p];
        x[i] = s / l[i + i * k];
    }
}

// (l l')^-1, column by column, made exactly symmetric.
inline void choleskyInverse(const double *l, int k, double *inverse)
{
    double unit[64], column[64];
    for (int j = 0; j < k; ++j) {
        for (int i = 0; i < k; ++i)
            unit[i] = i == j;
        choleskySolve(l, k, unit, column);
        for (int i = 0; i < k; ++i)
            inverse[i + j * k] = column[i];
    }
    for (int j = 0; j < k; ++j)
        for (int i = j + 1; i < k; ++i)
            inverse[i + j * k] = inverse[j + i * k] = 0.5 * (inverse[i + j * k] + inverse[j + i * k]);
}

// The eigenvalues (values[k]) and eigenvectors (columns of vectors) of the
// k x k symmetric a, by cyclic Jacobi rotations until the off-diagonal is
// negligible: exact enough to tell a null space where the entries are whole
// numbers.
inline void symmetricEigen(const double *a, int k, double *values, double *vectors)
{
    double m[64 * 64];
    for (int i = 0; i < k * k; ++i)
        m[i] = a[i];
    for (int i = 0; i < k * k; ++i)
        vectors[i] = i % (k + 1) == 0 ? 1 : 0;
    for (int sweep = 0; sweep < 60; ++sweep) {
        double off = 0, all = 0;
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) {
                all += m[i + j * k] * m[i + j * k];
                off += i != j ? m[i + j * k] * m[i + j * k] : 0;
            }
        if (!(off > 1e-30 * all))
            break;
        for (int p = 0; p < k; ++p)
            for (int q = p + 1; q < k; ++q) {
                const double apq = m[p + q * k];
                if (apq == 0)
                    continue;
                const double theta = (m[q + q * k] - m[p + p * k]) / (2 * apq);
                const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int r = 0; r < k; ++r) {
                    const double mrp = m[r + p * k], mrq = m[r + q * k];
                    m[r + p * k] = c * mrp - s * mrq;
                    m[r + q * k] = s * mrp + c * mrq;
                }
                for (int r = 0; r < k; ++r) {
                    const double mpr = m[p + r * k], mqr = m[q + r * k];
                    m[p + r * k] = c * mpr - s * mqr;
                    m[q + r * k] = s * mpr + c * mqr;
                }
                for (int r = 0; r < k; ++r) {
                    const double vrp = vectors[r + p * k], vrq = vectors[r + q * k];
                    vectors[r + p * k] = c * vrp - s * vrq;
                    vectors[r + q * k] = s * vrp + c * vrq;
                }
            }
    }
    for (int i = 0; i < k; ++i)
        values[i] = m[i + i * k];
}
