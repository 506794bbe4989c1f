// The exact joint law of a tiny field,
//   P(x) proportional to exp(betaV * agreeing vertical pairs + betaH * agreeing horizontal pairs),
// over its 7^m states, and the frequencies of the states among many copies
// of it laid side by side in one field: what the tests of the samplers hold
// their draws to.
#pragma once

#include "calvetta_sample_model.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace calvetta_field_law {

// The state's index: item s's color c is digit s (c - 1) in base 7.
inline std::vector<double> exactLaw(double bv, double bh, const std::vector<double> &loc)
{
    const int m = static_cast<int>(loc.size());
    struct Pair {
        int s, t;
        bool vertical;
    };
    std::vector<Pair> pairs;
    for (int s = 0; s < m; ++s)
        for (int t = s + 1; t < m; ++t)
            if (calvetta_sample_model::neighbours(loc.data(), s, t)) {
                const int64_t d = calvetta_model::rounded(loc[s]) - calvetta_model::rounded(loc[t]);
                pairs.push_back({s, t, d == 4 || d == -4});
            }
    const int states = static_cast<int>(std::pow(7, m));
    std::vector<double> law(static_cast<size_t>(states));
    double total = 0;
    for (int x = 0; x < states; ++x) {
        std::vector<int> color(static_cast<size_t>(m));
        for (int s = 0, rest = x; s < m; ++s, rest /= 7)
            color[s] = rest % 7;
        double exponent = 0;
        for (const Pair &p : pairs)
            if (color[p.s] == color[p.t])
                exponent += p.vertical ? bv : bh;
        law[x] = std::exp(exponent);
        total += law[x];
    }
    for (double &p : law)
        p /= total;
    return law;
}

// How often each state occurs among the copies: copy j is colors j m ..
// j m + m - 1.
inline std::vector<double> stateCounts(const std::vector<double> &colors, int m)
{
    std::vector<double> counts(static_cast<size_t>(std::pow(7, m)));
    for (size_t j = 0; j < colors.size() / m; ++j) {
        int x = 0;
        for (int s = m - 1; s >= 0; --s)
            x = 7 * x + static_cast<int>(colors[j * m + s]) - 1;
        ++counts[x];
    }
    return counts;
}

// Copies of a tiny field far apart: a stride of 12 (three rows, a multiple
// of 4) keeps every raw row's place, and no cell of one copy is within 4
// of another's.
inline std::vector<double> copiesOf(const std::vector<double> &field, int copies)
{
    std::vector<double> locations;
    for (int j = 0; j < copies; ++j)
        for (double x : field)
            locations.push_back(x + 12.0 * j);
    return locations;
}

}  // namespace calvetta_field_law
