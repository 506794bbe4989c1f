// Designs chosen to be hard for the design functions (extreme odds, p of 0
// and 1, ties and near-ties of every kind), random small ones, and the
// bounds OrrimundInclusion's help states for them, in units of eps = 2^-52.
#pragma once

#include <cmath>
#include <random>
#include <vector>

struct DesignCase {
    const char *what;
    std::vector<double> p;
};

inline const std::vector<DesignCase> &hardDesignCases()
{
    static const double tiny = 1e-300, nearOne = 1 - 0x1p-53;
    static const std::vector<DesignCase> cases = {
        {"one item", {0.3}},
        {"worked", {0.9, 0.5, 0.2, 0.1}},
        {"all tied", {0.3, 0.3, 0.3, 0.3, 0.3, 0.3}},
        {"tied at one half", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}},
        {"tied pairs", {0.2, 0.2, 0.7, 0.7, 0.45, 0.45, 0.9}},
        {"near-ties by one ulp", {0.5, 0.5 + 0x1p-53, 0.5 - 0x1p-54, 0.25, 0.25 + 0x1p-54, 0.8}},
        {"near-ties by 1e-9", {0.4, 0.4 + 1e-9, 0.4 + 2e-9, 0.6, 0.6 - 1e-9, 0.1}},
        {"near-ties near 1", {nearOne, 1 - 0x1p-52, 1 - 0x1p-50, 0.999999, 0.5, 0.2}},
        {"near-ties near 0", {1e-12, 1.0000001e-12, 2e-12, 0.5, 0.6, 1e-3}},
        {"extreme odds", {tiny, 1e-200, 0.5, nearOne, 1 - 1e-10, 1e-30, 0.99}},
        {"subnormal p", {4.9e-324, 1e-310, 0.5, 0.5, 0.7}},
        {"zeros and ones", {0, 1, 0.5, 0.25, 1, 0, 0.75}},
        {"only zeros and ones", {0, 1, 1, 0}},
    };
    return cases;
}

// Random case n of 2 to 12 items: every third with p spread over 40
// decades, every fourth with a tie among its values.
inline std::vector<double> randomDesignP(int n, std::mt19937_64 &random)
{
    std::uniform_real_distribution<double> uniform(0, 1), exponent(-40, 0);
    const int d = 2 + n % 11;
    std::vector<double> p(d);
    for (double &x : p)
        x = n % 3 == 0 ? std::pow(10.0, exponent(random)) : uniform(random);
    if (n % 4 == 1)
        p[d - 1] = p[0];
    return p;
}

inline double designPiBound(int d, int k) { return (4.0 * d + 2.0 * k + 8) * 0x1p-52; }
inline double designJointBound(int d, int k) { return 2048 * (designPiBound(d, k) + 0x1p-51); }
