// What a log pseudo-likelihood call may give item by item besides its sums:
// each item's P, owned or not, and its ln P, the terms ll sums over the owned.
#pragma once

#include <cstdint>
#include <vector>

struct ItemValues {
    double *probabilities = nullptr;  // n, written where not null
    double *logarithms = nullptr;     // n, written where not null
    bool wanted() const { return probabilities || logarithms; }
};

// Item s's values from its code's.
inline void putItem(const ItemValues &out, int64_t s, const std::vector<double> &probabilities,
                    const std::vector<double> &logs, uint64_t code)
{
    if (out.probabilities)
        out.probabilities[s] = probabilities[code];
    if (out.logarithms)
        out.logarithms[s] = logs[code];
}
