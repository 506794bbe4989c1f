// The subset probabilities as they read: for each row of S (column-major
// doubles), the product over items j = 1..d in order of p(j) where the row
// holds j and 1 - p(j) where it does not, each divided by the total in row
// order. Then the same rule on an unbounded scale, which P keeps everywhere;
// both plain restatements of the rule, shared by the unit tests, the fuzz
// oracle and the benchmarks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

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

// The same rule on an unbounded scale: each partial product rounded to 53
// bits as a double is, with an exponent that never overflows or underflows.
// A value m * 2^e with 0.5 <= |m| < 1, or m alone (e = 0) when it is 0,
// infinite or NaN.
struct ModelWide {
    double m;
    int64_t e;
};

inline bool modelSpecial(double m) { return m == 0 || !std::isfinite(m); }

// The product rounded once, as a double would round it had it room.
inline ModelWide modelTimes(ModelWide w, double factor)
{
    if (modelSpecial(w.m) || modelSpecial(factor))
        return {w.m * factor, 0};
    int factorExponent, exponent;
    const double m = std::frexp(w.m * std::frexp(factor, &factorExponent), &exponent);
    return {m, w.e + factorExponent + exponent};
}

// A normal double as it is, or 0, infinite or NaN.
inline bool modelRepresentable(ModelWide w) { return modelSpecial(w.m) || (w.e - 1 >= -1022 && w.e - 1 <= 1023); }

struct ModelWideRow {
    ModelWide product;
    bool partialsRepresentable;  // so each rounding was the plain rule's
};

// held[j - 1]: row i holds item j, an entry equal to the whole number j.
inline std::vector<char> modelHeldItems(const double *s, size_t rows, size_t cols, size_t i, size_t d)
{
    std::vector<char> held(d, 0);
    for (size_t t = 0; t < cols; ++t) {
        const double v = s[i + t * rows];
        if (v >= 1 && v <= static_cast<double>(d) && v == std::floor(v))
            held[static_cast<size_t>(v) - 1] = 1;
    }
    return held;
}

inline ModelWideRow modelWideRow(const double *s, size_t rows, size_t cols, size_t i, const double *p, size_t d)
{
    const std::vector<char> held = modelHeldItems(s, rows, cols, i, d);
    ModelWideRow row{{0.5, 1}, true};
    for (size_t j = 1; j <= d; ++j) {
        const double factor = held[j - 1] ? p[j - 1] : 1 - p[j - 1];
        row.product = modelTimes(row.product, factor);
        row.partialsRepresentable = row.partialsRepresentable && modelRepresentable(row.product);
    }
    return row;
}

inline std::vector<ModelWideRow> modelWideRows(const double *s, size_t rows, size_t cols, const double *p, size_t d)
{
    std::vector<ModelWideRow> out;
    for (size_t i = 0; i < rows; ++i)
        out.push_back(modelWideRow(s, rows, cols, i, p, d));
    return out;
}

// The products as doubles: as they are where every one that is finite and
// not 0 is representable; otherwise each times 2^-H, H the binary exponent
// of the largest, rounded once.
inline std::vector<double> modelScaledProducts(const std::vector<ModelWideRow> &rows)
{
    bool representableAll = true;
    int64_t highest = INT64_MIN;
    for (const ModelWideRow &r : rows)
        if (!modelSpecial(r.product.m)) {
            representableAll = representableAll && modelRepresentable(r.product);
            highest = std::max(highest, r.product.e - 1);
        }
    std::vector<double> products;
    for (const ModelWideRow &r : rows) {
        const ModelWide w = r.product;
        const int64_t e = representableAll ? w.e : std::max<int64_t>(w.e - highest, -4096);
        products.push_back(modelSpecial(w.m) ? w.m : std::ldexp(w.m, static_cast<int>(e)));
    }
    return products;
}

// P as the module keeps it: the scaled products, each divided by their
// total in row order.
inline std::vector<double> modelWideProbabilities(const std::vector<ModelWideRow> &rows)
{
    std::vector<double> out = modelScaledProducts(rows);
    double total = 0;
    for (double v : out)
        total += v;
    for (double &v : out)
        v /= total;
    return out;
}
