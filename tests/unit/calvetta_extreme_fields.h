// Fields where P underflows or the weights' total leaves the range: a few
// items piled on each cell of a small grid, so that an item has many
// neighbours of many colours, under weights of hundreds and more of either
// sign (near -745 the weights become subnormal), with the tolerance of a
// logarithm against the exact one of calvetta_exact_model.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

struct ExtremeField {
    double betaV, betaH;
    std::vector<double> locations, colors;
};

inline double extremeWeight(std::mt19937_64 &g)
{
    static const double listed[] = {-2000, -1000, -746, -745, -744.5, -744, -709, -708, -500, -400, -373, -250,
                                    0,     250,   373,  400,  500,    708,  709,  710,  1000, 2000, -372.5, 372.5};
    const int kind = std::uniform_int_distribution<int>(0, 5)(g);
    if (kind < 3)
        return listed[std::uniform_int_distribution<size_t>(0, sizeof listed / sizeof *listed - 1)(g)];
    if (kind < 5)
        return std::uniform_real_distribution<double>(-1500, 1500)(g);
    return std::uniform_real_distribution<double>(-3, 3)(g);
}

// n items on whole cells 1..cells (cells from 1 to 16), colours 1..7.
inline ExtremeField extremeField(std::mt19937_64 &g, int n)
{
    ExtremeField f{extremeWeight(g), extremeWeight(g), {}, {}};
    const int cells = std::uniform_int_distribution<int>(1, 16)(g);
    for (int s = 0; s < n; ++s) {
        f.locations.push_back(std::uniform_int_distribution<int>(1, cells)(g));
        f.colors.push_back(std::uniform_int_distribution<int>(1, 7)(g));
    }
    return f;
}

// The rounding of ln P of one item: of its exponents, each up to
// (|betaV| + |betaH|) n, and of ln P itself.
inline double logTolerance(const ExtremeField &f, double logP)
{
    const double eps = std::numeric_limits<double>::epsilon();
    return 8 * eps * ((std::fabs(f.betaV) + std::fabs(f.betaH)) * static_cast<double>(f.locations.size()) + 1 +
                      std::fabs(logP));
}
