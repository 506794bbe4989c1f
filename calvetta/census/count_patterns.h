// Every item's neighbour counts V(c) and H(c), given as the pattern they
// form: on a grid the items take few distinct patterns, and whatever
// depends on the counts alone (the weights, P, the moments of the counts)
// is then taken once a pattern rather than once an item. The counts do not
// depend on the weights: a fit counts once and reuses the patterns.
#pragma once

#include "scoring/color_weights.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>
#include <vector>

// An item's code is 8 * pattern + its rounded color (0 if not a colour):
// the colours fit the code's three low bits.
static_assert(colorCount < 8, "a colour fits three bits of a code");
inline int64_t patternOf(uint64_t code) { return static_cast<int64_t>(code >> 3); }
inline int32_t colorOf(uint64_t code) { return static_cast<int32_t>(code & 7); }

// Code needs room for 8 codes an item: 32 bits below 2^29 items.
inline bool needsWideCodes(int64_t n) { return n >= (int64_t{1} << 29); }

// Fills codes[0..n) in input order and patterns with the distinct counts,
// numbered in the order the walk over the cells first meets them (which
// depends on the items only, never on the workers' threads). The cell index
// is taken from scratch and given back. False once the workers report an
// interrupt: codes and patterns are then unfinished.
template <typename Code>
bool countPatterns(int64_t n, const double *locations, const double *colors, Scratch scratch, Code *codes,
                   std::vector<NeighborCounts> *patterns, const Workers &workers = {});
