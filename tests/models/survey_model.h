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

// pik proportional to x with sum n: every round sets to 1 the units whose
// n_left * x / (sum of the others) reaches 1, over all units, until a round
// sets none. The sums in long double, as a careful hand would.
inline std::vector<double> modelTargets(const std::vector<double> &x, int n)
{
    const size_t d = x.size();
    std::vector<double> pik(d, 0);
    std::vector<bool> capped(d, false);
    for (;;) {
        long double rest = 0;
        int count = 0;
        for (size_t i = 0; i < d; ++i) {
            if (capped[i])
                ++count;
            else
                rest += x[i];
        }
        bool more = false;
        for (size_t i = 0; i < d; ++i) {
            if (capped[i]) {
                pik[i] = 1;
                continue;
            }
            pik[i] = x[i] > 0 ? static_cast<double>((n - count) * (x[i] / rest)) : 0;
        }
        for (size_t i = 0; i < d; ++i)
            if (!capped[i] && x[i] > 0 && pik[i] >= 1) {
                capped[i] = true;
                more = true;
            }
        if (!more)
            return pik;
    }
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
