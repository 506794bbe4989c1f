// The items of a field on the lattice as counted once: each item's pattern
// of neighbour counts V(c), H(c) (c = 1..q), numbered in the order a walk
// over the cells (and within a cell its raw rows) first meets them, and how
// many owned items of each colour have each pattern. Whatever depends on the
// counts alone is then taken once a pattern: the law, ln P, the gradient and
// Hessian, a fit's steps.
//
// Two ways count, to the same census: a dense grid (dense_grid.h) by four
// lookups an item, any other field through the items sorted by cell
// (lattice_index.h). Neither depends on the workers' threads.
#pragma once

#include "field_model.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>
#include <vector>

// Neighbours of one item by colour, index colour - 1; lanes past q are 0.
struct LatticeCounts {
    int32_t vertical[maximumColors];
    int32_t horizontal[maximumColors];
};

struct LatticeCensus {
    int colors = 0;                       // q: an item's code is (q + 1) pattern + its colour, 0 for none of 1..q
    std::vector<LatticeCounts> patterns;
    std::vector<int64_t> owned;           // [(q + 1) pattern + colour]: owned items of that code
    bool dense = false;                   // counted through the dense grid's table
    bool interrupted = false;             // the count stopped on the workers' interrupt: the rest is unfinished
};

inline int64_t codeWidth(const LatticeCensus &c) { return c.colors + 1; }

struct LatticeItems {
    int64_t n;
    const double *locations;  // n of each
    const double *colors;
    const uint8_t *owned;     // n flags, nonzero for an owned item; null: all
};

enum class CensusWay { either, dense, sorted };

// Codes need room for (q + 1) (n + 1): 32 bits below that.
inline bool needsWideLatticeCodes(int64_t n, int colors) { return (n + 1) * (colors + 1) > int64_t{UINT32_MAX}; }

// Counts the n > 0 items; codes (n of them) keeps each item's code. `way`
// forces one way for the tests (dense where the items are no dense grid
// falls back to the sort).
template <typename Code>
LatticeCensus takeLatticeCensus(const LatticeModel &model, const LatticeItems &items, Scratch scratch, Code *codes,
                                const Workers &workers = {}, CensusWay way = CensusWay::either);
