// The survey statistician's formulas as they read: inclusion probabilities
// proportional to size by rounds over all units, and the Horvitz-Thompson
// total with its variance estimators from the full pi_ij matrix, term by
// term. Plain loops, in double, or in exact rationals for the expectations
// over every sample.
#pragma once

#include <gmpxx.h>

#include <cmath>
#include <cstdint>
#include <vector>

// pik proportional to x with sum n as the rule reads, in exact rationals:
// every round sets to 1, over all units, those with (n - c) x >= S (c the
// units at 1, S the sum of the others' sizes), until a round sets none;
// then each other pik is the rational (n - c) x / S.
inline std::vector<mpq_class> modelExactTargets(const std::vector<double> &x, int n)
{
    const size_t d = x.size();
    std::vector<bool> capped(d, false);
    std::vector<mpq_class> pik(d, 0);
    for (;;) {
        mpq_class rest = 0;
        int count = 0;
        for (size_t i = 0; i < d; ++i) {
            if (capped[i])
                ++count;
            else
                rest += mpq_class(x[i]);
        }
        bool more = false;
        for (size_t i = 0; i < d; ++i)
            if (!capped[i] && x[i] > 0 && mpq_class(n - count) * mpq_class(x[i]) >= rest) {
                capped[i] = true;
                more = true;
            }
        if (!more) {
            for (size_t i = 0; i < d; ++i)
                pik[i] = capped[i] ? mpq_class(1) : x[i] > 0 ? mpq_class(n - count) * mpq_class(x[i]) / rest : mpq_class(0);
            return pik;
        }
    }
}

// Whether a computed pik is the rule's to rounding: a few roundings of its
// own; the sums it divides by held to about eps^2, so that a unit on the
// edge of 1 may go either way (moving the others by about eps^2); and x / S
// rounded where it is subnormal, which n - c then multiplies.
inline bool modelTargetClose(double pik, const mpq_class &exact, int n)
{
    if (!std::isfinite(pik))
        return false;
    const mpq_class gap = mpq_class(pik) - exact;
    return std::fabs(gap.get_d()) <= 8 * 0x1p-52 * exact.get_d() + n * 0x1p-100 + (n + 2) * 0x1p-1074;
}

// One sample's estimates from its units' values y, pi and the d x d pi_ij
// (column-major) of the whole design.
struct ModelEstimate {
    double total, syg, ht, hajek;
};

inline ModelEstimate modelEstimate(const std::vector<int> &units, const std::vector<double> &y,
                                   const std::vector<double> &pi, const std::vector<double> &pikl, int d)
{
    ModelEstimate e{0, 0, 0, 0};
    const size_t n = units.size();
    std::vector<double> u(n);
    for (size_t a = 0; a < n; ++a) {
        u[a] = y[a] / pi[units[a]];
        e.total += u[a];
    }
    double weights = 0, weighted = 0;
    int free = 0;
    for (size_t a = 0; a < n; ++a) {
        const double pa = pi[units[a]];
        e.ht += (1 - pa) * u[a] * u[a];
        if (pa < 1) {
            weights += 1 - pa;
            weighted += (1 - pa) * u[a];
            ++free;
        }
        for (size_t b = a + 1; b < n; ++b) {
            const double pb = pi[units[b]], pab = pikl[units[a] + static_cast<size_t>(d) * units[b]];
            e.syg += (pa * pb - pab) / pab * (u[a] - u[b]) * (u[a] - u[b]);
            e.ht += 2 * (pab - pa * pb) / pab * u[a] * u[b];
        }
    }
    for (size_t a = 0; a < n; ++a) {
        const double pa = pi[units[a]];
        if (pa < 1)
            e.hajek += (1 - pa) * (u[a] - weighted / weights) * (u[a] - weighted / weights);
    }
    e.hajek *= free >= 2 ? static_cast<double>(free) / (free - 1) : NAN;
    return e;
}

// The design's true variance of the Horvitz-Thompson total, exactly:
// sum over pairs of (pi_i pi_j - pi_ij) (y_i / pi_i - y_j / pi_j)^2, over
// the units with pi > 0.
inline mpq_class modelTrueVariance(const std::vector<mpq_class> &pi, const std::vector<mpq_class> &pikl,
                                   const std::vector<double> &y)
{
    const size_t d = pi.size();
    mpq_class v = 0;
    for (size_t i = 0; i < d; ++i)
        for (size_t j = i + 1; j < d; ++j) {
            if (pi[i] == 0 || pi[j] == 0)
                continue;
            const mpq_class gap = mpq_class(y[i]) / pi[i] - mpq_class(y[j]) / pi[j];
            v += (pi[i] * pi[j] - pikl[i + d * j]) * gap * gap;
        }
    return v;
}
