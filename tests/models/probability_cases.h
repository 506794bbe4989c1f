// Calls whose P the bound tests hold to the exact values: p in [0, 1], the
// factors' complements exact in 64 bits (p 0 or from 2^-10), repeated and
// unnamed entries, d past N and d = 0, certain items, and products far
// below the smallest double.
#pragma once

#include <random>
#include <vector>

struct ProbabilityCase {
    std::vector<double> x;
    int k;
    std::vector<double> p;
};

inline std::vector<ProbabilityCase> probabilityCases()
{
    std::mt19937_64 random(1616);
    std::uniform_real_distribution<double> uniform(0x1p-10, 1.0);
    auto draw = [&](size_t d) {
        std::vector<double> p(d);
        for (double &v : p)
            v = uniform(random);
        return p;
    };
    std::vector<double> deep = draw(3);
    deep.resize(1203, 0.5);
    std::vector<double> certain = draw(6);
    certain[1] = 1;
    certain[4] = 0;
    return {
        {{1, 2, 3, 4, 5, 6}, 3, draw(6)},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 5, draw(12)},
        {{1, 1, 2, 7, 0.5, 3, 3}, 3, draw(4)},
        {{4, 2, 9, 1, 3}, 2, draw(9)},
        {{1, 2, 3, 4}, 2, {}},
        {{1, 2, 3, 4, 5, 6}, 4, certain},
        {{1, 2, 3, 4}, 2, deep},
        {{3, 1, 2}, 1, draw(3)},
        {{3, 1, 2, 5}, 4, draw(5)},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 7, draw(40)},
    };
}
