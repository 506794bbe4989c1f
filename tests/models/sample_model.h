// The law of the conditional Poisson design's samples in exact rationals:
// each K-subset of items 0..d-1, as a bit set, with Orrimund's P, its
// weight (design_model.h) over the sum of the weights of every K-subset.
#pragma once

#include "design_model.h"

#include <utility>

// Every K-subset in increasing order of its bit set, with its probability.
inline std::vector<std::pair<uint32_t, double>> modelSampleLaw(const std::vector<double> &p, int k)
{
    std::vector<std::pair<uint32_t, mpq_class>> weights;
    mpq_class total = 0;
    for (uint32_t set = 0; set < (1u << p.size()); ++set)
        if (__builtin_popcount(set) == k) {
            weights.emplace_back(set, modelSubsetWeight(p, set));
            total += weights.back().second;
        }
    std::vector<std::pair<uint32_t, double>> law;
    for (const auto &w : weights)
        law.emplace_back(w.first, mpq_class(w.second / total).get_d());
    return law;
}
