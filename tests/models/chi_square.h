// Pearson's chi-square of counts against their expectations, for the tests
// that hold random draws at a fixed seed to an exact law.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

struct ChiSquare {
    double statistic;
    int freedom;  // the cells less one
};

// Cells expected fewer than 5 times are pooled into one; a count where
// nothing is expected makes the statistic infinite.
inline ChiSquare chiSquare(const std::vector<double> &counts, const std::vector<double> &expected)
{
    ChiSquare out{0, -1};
    double pooledCount = 0, pooled = 0;
    for (size_t c = 0; c < counts.size(); ++c) {
        if (expected[c] == 0 && counts[c] > 0)
            return {INFINITY, 1};
        if (expected[c] < 5) {
            pooledCount += counts[c];
            pooled += expected[c];
            continue;
        }
        out.statistic += (counts[c] - expected[c]) * (counts[c] - expected[c]) / expected[c];
        ++out.freedom;
    }
    if (pooled > 0) {
        out.statistic += (pooledCount - pooled) * (pooledCount - pooled) / pooled;
        ++out.freedom;
    }
    return out;
}

// The chi-square quantile for z standard deviations of a normal (Wilson and
// Hilferty): 3.719 for 1 - 1e-4, -3.719 for 1e-4.
inline double chiSquareQuantile(int freedom, double z)
{
    const double f = freedom, c = 2 / (9 * f);
    return f * std::pow(1 - c + z * std::sqrt(c), 3);
}
