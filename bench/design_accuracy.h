// What the two accuracy programs share: the distinct values of a design
// for the exact model (tied_design_model.h), sizes from a few classes as
// in practice, and the table's rows.
#pragma once

#include "tied_design_model.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

// The distinct values of p and, for each item, its value's place.
inline std::vector<TiedValue> valuesOf(const std::vector<double> &p, std::vector<size_t> &valueOf)
{
    std::map<double, size_t> place;
    std::vector<TiedValue> values;
    valueOf.clear();
    for (double x : p) {
        const auto at = place.emplace(x, values.size());
        if (at.second)
            values.push_back({x, 0});
        ++values[at.first->second].count;
        valueOf.push_back(at.first->second);
    }
    return values;
}

// d sizes drawn from `classes` sizes spread over a factor of e^6.
inline std::vector<double> classSizes(std::mt19937_64 &random, int64_t d, int classes)
{
    std::vector<double> size(static_cast<size_t>(classes)), x;
    for (double &s : size)
        s = std::exp(std::uniform_real_distribution<double>(-3, 3)(random));
    for (int64_t i = 0; i < d; ++i)
        x.push_back(size[std::uniform_int_distribution<size_t>(0, size.size() - 1)(random)]);
    return x;
}

// The largest errors of one kind of design, and where the largest was met.
struct Worst {
    double first = 0, second = 0, firstShare = 0, secondShare = 0;
    std::string where;
    int designs = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

inline std::string designName(int64_t d, int64_t k, size_t values)
{
    return "d " + std::to_string(d) + ", K " + std::to_string(k) + ", " + std::to_string(values) + " values";
}

// One row: the kind, its count, each figure in `format` beside its share
// of the bound (the second's only where it has one), where, and the seconds.
inline void reportRow(const char *name, const Worst &w, const char *format, bool second, bool secondShare = true)
{
    char first[64], other[64] = "- | -";
    std::snprintf(first, sizeof first, format, w.first);
    std::snprintf(first + std::strlen(first), sizeof first - std::strlen(first), " | %.3f", w.firstShare);
    if (second && w.designs > 0) {
        std::snprintf(other, sizeof other, format, w.second);
        if (secondShare)
            std::snprintf(other + std::strlen(other), sizeof other - std::strlen(other), " | %.3f", w.secondShare);
        else
            std::snprintf(other + std::strlen(other), sizeof other - std::strlen(other), " | -");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - w.start).count();
    std::printf("| %s | %d | %s | %s | %s | %.0f s |\n", name, w.designs, first, other, w.where.c_str(), seconds);
    std::fflush(stdout);
}
