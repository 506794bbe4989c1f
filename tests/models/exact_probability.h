// Exact P for p in [0, 1]: every double is m * 2^e with whole m, so each
// factor p(j) or 1 - p(j), each row product and their total are exact
// binary fractions, held here as a natural number of 32-bit limbs and a
// power of two. The plain definition, row by row, with no rounding at all;
// and the check of a computed P against it within a stated bound.
#pragma once

#include "subset_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct ExactValue {
    std::vector<uint32_t> limbs;  // little-endian; empty is 0
    int64_t exponent = 0;
};

inline void trimLimbs(ExactValue &v)
{
    while (!v.limbs.empty() && v.limbs.back() == 0)
        v.limbs.pop_back();
}

inline ExactValue exactOf(uint64_t m, int64_t e)
{
    ExactValue v{{static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)}, e};
    trimLimbs(v);
    return v;
}

inline ExactValue timesWhole(const ExactValue &a, uint64_t m)
{
    ExactValue r{std::vector<uint32_t>(a.limbs.size() + 2, 0), a.exponent};
    const uint64_t parts[2] = {m & 0xffffffffu, m >> 32};
    for (int h = 0; h < 2; ++h) {
        uint64_t carry = 0;
        for (size_t i = 0; i < a.limbs.size(); ++i) {
            const uint64_t t = static_cast<uint64_t>(a.limbs[i]) * parts[h] + r.limbs[i + h] + carry;
            r.limbs[i + h] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        for (size_t i = a.limbs.size() + h; carry; ++i) {
            const uint64_t t = r.limbs[i] + carry;
            r.limbs[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
    }
    trimLimbs(r);
    return r;
}

// The same value with the given lower exponent: limbs shifted up.
inline ExactValue atExponent(const ExactValue &a, int64_t e)
{
    const int64_t shift = a.exponent - e;
    ExactValue r{std::vector<uint32_t>(a.limbs.size() + static_cast<size_t>(shift / 32) + 1, 0), e};
    const int bits = static_cast<int>(shift % 32);
    for (size_t i = 0; i < a.limbs.size(); ++i) {
        const uint64_t t = static_cast<uint64_t>(a.limbs[i]) << bits;
        r.limbs[i + shift / 32] |= static_cast<uint32_t>(t);
        r.limbs[i + shift / 32 + 1] |= static_cast<uint32_t>(t >> 32);
    }
    trimLimbs(r);
    return r;
}

inline int compareLimbs(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

// a + b, or |a - b| with subtract, at the lower exponent of the two.
inline ExactValue combine(const ExactValue &a, const ExactValue &b, bool subtract)
{
    const int64_t e = std::min(a.exponent, b.exponent);
    ExactValue x = atExponent(a, e), y = atExponent(b, e);
    if (subtract && compareLimbs(x.limbs, y.limbs) < 0)
        std::swap(x, y);
    x.limbs.resize(std::max(x.limbs.size(), y.limbs.size()) + 1, 0);
    int64_t carry = 0;
    for (size_t i = 0; i < x.limbs.size(); ++i) {
        const int64_t yi = i < y.limbs.size() ? y.limbs[i] : 0;
        int64_t t = static_cast<int64_t>(x.limbs[i]) + (subtract ? -yi : yi) + carry;
        carry = t < 0 ? -1 : t >> 32;
        if (t < 0)
            t += int64_t{1} << 32;
        x.limbs[i] = static_cast<uint32_t>(t);
    }
    trimLimbs(x);
    return x;
}

inline bool atMost(const ExactValue &a, const ExactValue &b)
{
    const int64_t e = std::min(a.exponent, b.exponent);
    return compareLimbs(atExponent(a, e).limbs, atExponent(b, e).limbs) <= 0;
}

// The value's whole part where it has at most two limbs.
inline uint64_t lowWord(const ExactValue &v)
{
    return v.limbs.empty() ? 0 : v.limbs[0] | (v.limbs.size() > 1 ? static_cast<uint64_t>(v.limbs[1]) << 32 : 0);
}

// A double in [0, 1] as m * 2^e, m < 2^53.
inline ExactValue exactDouble(double x)
{
    int e = 0;
    const double m = std::frexp(x, &e);
    return exactOf(static_cast<uint64_t>(std::ldexp(m, 53)), e - 53);
}

// 1 - p exactly, for p in [0, 1] with 1 - p a whole number below 2^64 times its exponent's unit.
inline ExactValue exactComplement(double p)
{
    if (p == 0)
        return exactOf(1, 0);
    int e = 0;
    const double m = std::frexp(p, &e);
    const int64_t unit = e - 53;  // p = whole * 2^unit, whole < 2^53
    const uint64_t whole = static_cast<uint64_t>(std::ldexp(m, 53));
    return exactOf((uint64_t{1} << -unit) - whole, unit);  // unit >= -63 for the p the tests take
}

// Row products from the items each row holds (held[i][j]), item order of no
// account since nothing rounds.
inline std::vector<ExactValue> exactRowProducts(const std::vector<std::vector<char>> &held,
                                                const std::vector<double> &p)
{
    std::vector<ExactValue> rows;
    for (const auto &row : held) {
        ExactValue v = exactOf(1, 0);
        for (size_t j = 0; j < p.size(); ++j) {
            const ExactValue f = row[j] ? exactDouble(p[j]) : exactComplement(p[j]);
            if (f.limbs.empty()) {
                v = ExactValue{};
                break;
            }
            v = timesWhole(v, lowWord(f));
            v.exponent += f.exponent;
        }
        rows.push_back(v);
    }
    return rows;
}

// Whether |computed - row / total| <= units * eps * row / total + 2^-1073.
inline bool withinBound(double computed, const ExactValue &row, const ExactValue &total, uint64_t units)
{
    const ExactValue computedTimesTotal = [&] {
        if (computed == 0)
            return ExactValue{};
        const ExactValue c = exactDouble(computed);
        ExactValue r = timesWhole(total, lowWord(c));
        r.exponent += c.exponent;
        return r;
    }();
    const ExactValue error = combine(computedTimesTotal, row, true);
    ExactValue relative = timesWhole(row, units), absolute = total;
    relative.exponent -= 52;
    absolute.exponent -= 1073;
    return atMost(error, combine(relative, absolute, false));
}

// Every row of Orrimund(x, k, p), exactly, and their total: a row holds item
// j where one of its entries is the whole number j, 1 <= j <= numel(p).
struct ExactRows {
    std::vector<ExactValue> rows;
    ExactValue total;
};

inline ExactRows exactProbabilities(const std::vector<double> &x, int k, const std::vector<double> &p)
{
    std::vector<std::vector<char>> held;
    for (const auto &positions : modelSubsets(static_cast<int>(x.size()), k)) {
        std::vector<char> row(p.size(), 0);
        for (int c : positions)
            if (x[c] >= 1 && x[c] <= static_cast<double>(p.size()) && std::floor(x[c]) == x[c])
                row[static_cast<size_t>(x[c]) - 1] = 1;
        held.push_back(row);
    }
    ExactRows r{exactRowProducts(held, p), {}};
    for (const auto &v : r.rows)
        r.total = combine(r.total, v, false);
    return r;
}
