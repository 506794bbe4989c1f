// The conditional Poisson design as it reads, in exact rationals: every
// K-subset S of items 0..d-1 weighs prod over j of p_j where S holds j and
// 1 - p_j where it does not (Orrimund's P before the division), and pi_i,
// pi_ij are the shares of the subsets holding i, or i and j. Each double p_j
// is taken as the rational it is, so nothing here rounds.
#pragma once

#include <gmpxx.h>

#include <cmath>
#include <cstdint>
#include <vector>

struct ModelDesign {
    std::vector<mpq_class> pi;    // d
    std::vector<mpq_class> pikl;  // d x d, column-major; pi_ii = pi_i
};

// The weight of the subset of items whose bits set holds.
inline mpq_class modelSubsetWeight(const std::vector<double> &p, uint32_t set)
{
    mpq_class e = 1;
    for (size_t j = 0; j < p.size(); ++j)
        e *= (set >> j & 1) ? mpq_class(p[j]) : mpq_class(1) - mpq_class(p[j]);
    return e;
}

inline ModelDesign modelDesign(const std::vector<double> &p, int k)
{
    const int d = static_cast<int>(p.size());
    ModelDesign out{std::vector<mpq_class>(d), std::vector<mpq_class>(static_cast<size_t>(d) * d)};
    mpq_class total = 0;
    for (uint32_t set = 0; set < (1u << d); ++set) {
        if (__builtin_popcount(set) != k)
            continue;
        const mpq_class e = modelSubsetWeight(p, set);
        total += e;
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j)
                if ((set >> i & 1) && (set >> j & 1))
                    out.pikl[i + static_cast<size_t>(d) * j] += e;
    }
    for (auto &x : out.pikl)
        x /= total;
    for (int i = 0; i < d; ++i)
        out.pi[i] = out.pikl[i + static_cast<size_t>(d) * i];
    return out;
}

// |x - exact| / exact, where exact is at least realmin; below it, where a
// double keeps fewer bits, the gap over realmin.
inline double modelRelativeError(double x, const mpq_class &exact)
{
    mpq_class gap = mpq_class(x) - exact;
    gap /= exact >= mpq_class(0x1p-1022) ? exact : mpq_class(0x1p-1022);
    return std::fabs(gap.get_d());
}
