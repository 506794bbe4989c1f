// The subset probabilities as they read: for each row of S (column-major
// doubles), the product over items j = 1..d in order of p(j) where the row
// holds j and 1 - p(j) where it does not, each divided by the total in row order.
#pragma once

#include <cstddef>

inline bool modelRowHolds(const double *s, size_t rows, size_t cols, size_t i, double item)
{
    for (size_t t = 0; t < cols; ++t)
        if (s[i + t * rows] == item)
            return true;
    return false;
}

inline void modelProbabilities(const double *s, size_t rows, size_t cols, const double *p, size_t d,
                               double *out)
{
    double total = 0;
    for (size_t i = 0; i < rows; ++i) {
        double e = 1;
        for (size_t j = 1; j <= d; ++j)
            e *= modelRowHolds(s, rows, cols, i, static_cast<double>(j)) ? p[j - 1] : 1 - p[j - 1];
        out[i] = e;
        total += e;
    }
    for (size_t i = 0; i < rows; ++i)
        out[i] /= total;
}
