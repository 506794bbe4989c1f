// Fields the lattice tests take: items on a grid of width w, some with a
// fraction that moves their raw row, some sharing a cell, and the settings
// (w, q, colour terms) the validations cover.
#pragma once

#include "field_model.h"
#include "lattice_model.h"
#include "scratch.h"

#include <cstdlib>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct LatticeField {
    std::vector<double> locations, colors;
    int64_t size() const { return static_cast<int64_t>(locations.size()); }
};

inline int latticeUniform(std::mt19937_64 &g, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(g);
}

// n items on cells 1..cells; with irregular, a quarter of them moved by a
// fraction (0.4 after cell w m lies in row m + 1) and a few on one cell;
// colours 1..q, and with odd one in 20 outside them.
inline LatticeField randomLatticeField(std::mt19937_64 &g, const lattice_model::Lattice &lattice, int n, int cells,
                                       bool irregular, bool odd = false)
{
    static const double fractions[] = {0.4, -0.4, 0.45, -0.5};
    LatticeField f;
    for (int s = 0; s < n; ++s) {
        double x = latticeUniform(g, 1, cells);
        if (irregular && latticeUniform(g, 0, 3) == 0)
            x += fractions[latticeUniform(g, 0, 3)];
        f.locations.push_back(x);
        f.colors.push_back(odd && latticeUniform(g, 0, 19) == 0 ? lattice.colors + 1 : latticeUniform(g, 1, lattice.colors));
    }
    return f;
}

// A full grid of rows x w items, cells 1..rows w in item order.
inline LatticeField fullLatticeField(std::mt19937_64 &g, const lattice_model::Lattice &lattice, int64_t rows)
{
    LatticeField f;
    for (int64_t x = 1; x <= rows * lattice.width; ++x) {
        f.locations.push_back(static_cast<double>(x));
        f.colors.push_back(latticeUniform(g, 1, lattice.colors));
    }
    return f;
}

struct LatticeSetting {
    lattice_model::Lattice lattice;
    std::vector<double> theta;
    std::string name() const
    {
        return "w " + std::to_string(lattice.width) + ", q " + std::to_string(lattice.colors) +
               (lattice.terms ? ", colour terms" : "");
    }
};

// w in {1, 2, 3, 5}, q in {2, 3}, with and without colour terms.
inline std::vector<LatticeSetting> validationSettings()
{
    std::vector<LatticeSetting> settings;
    for (int64_t w : {1, 2, 3, 5})
        for (int q : {2, 3})
            for (bool terms : {false, true}) {
                LatticeSetting s{{w, q, terms}, {0.45, -0.3}};
                for (int c = 2; terms && c <= q; ++c)
                    s.theta.push_back(0.25 * c - 0.9);
                settings.push_back(s);
            }
    return settings;
}

// Scratch from the C library: the kernels' tests need no host.
inline void *latticeTake(size_t bytes, const char *) { return std::malloc(bytes > 0 ? bytes : 1); }
inline void latticeRelease(void *block) { std::free(block); }
const Scratch plainScratch{latticeTake, latticeRelease};

inline LatticeModel modelOf(const lattice_model::Lattice &lattice) { return {lattice.width, lattice.colors, lattice.terms}; }

inline LatticeParams paramsOf(const std::vector<double> &theta)
{
    LatticeParams p{};
    for (size_t i = 0; i < theta.size(); ++i)
        p.theta[i] = theta[i];
    return p;
}
