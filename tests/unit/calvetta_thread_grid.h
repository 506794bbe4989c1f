// The locations the thread tests take: mostly one item a cell, some crowded
// cells (past 15 of a colour once coloured alike), a few NaN and
// out-of-range locations, shuffled or sorted; spread 5 leaves gaps that the
// table does not serve.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

inline std::vector<double> threadTestLocations(int64_t n, double spread, bool sorted, std::mt19937_64 &g)
{
    std::vector<double> locations;
    for (int64_t i = 0; i < n; ++i)
        locations.push_back(static_cast<double>(i % (n - n / 10)) * spread + 0.3 * (i % 3));
    for (int64_t i = 0; i < 40; ++i)
        locations[static_cast<size_t>(i * 97)] = 1000.0 * spread;
    locations[5] = std::nan("");
    locations[6] = 1e300;
    if (sorted)
        std::sort(locations.begin() + 10, locations.end());
    else
        std::shuffle(locations.begin() + 10, locations.end(), g);
    return locations;
}
