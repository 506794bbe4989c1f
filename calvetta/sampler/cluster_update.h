// A cluster update of the field model's colors (Swendsen and Wang; Edwards
// and Sokal), which mixes where the sampler's one-item draws do not: at
// strong agreement, where a Gibbs sweep moves a boundary between two runs
// of one color by an item at a time, this recolors whole runs at once.
//
// The model's joint law is exp(betaV A_V + betaH A_H) over the items'
// colors, A_V and A_H the agreeing vertical and horizontal pairs. Every
// agreeing pair of a positive weight beta is bonded with probability
// 1 - exp(-beta); the bonded pairs join the items into clusters, each of one
// color. Each cluster then takes a new color from its law given the other
// clusters' colors: uniform on 1..7 where neither weight is negative, else
// with weights exp(sum of the negative beta over its pairs with items of
// other clusters of that color), cluster after cluster. Both steps leave the
// joint law unchanged; with no positive weight there are no bonds and it is
// a Gibbs sweep in another order, which the sampler does better.
//
// The draws, keyed by key: the pair of items at input positions a and b, a
// in the cell above (cell - 4) or to the left (cell - 1) of b, is bonded
// where u < 1 - exp(-beta), u = openUniform of randomBlock(key, a, b)
// (counter_random.h); a cluster's color is the least c with u Z < W(1) +
// ... + W(c) (1 + floor(7 u) where uniform), u from randomBlock(key, 2^64 -
// 1, m), m the least input position of its items, and clusters take their
// colors in increasing order of m. An item whose color is not 1..7 is
// bonded to none. So the colors depend on the key and the data only, never
// on the threads: the bonds are drawn in blocks of whole sites, joined
// within a block on any thread and across blocks in block order.
#pragma once

#include "field_sampler.h"

#include <cstdint>

// The cluster update's memory for one field: taken once, for many updates.
struct ClusterSpace {
    int64_t blocks;
    int64_t *blockStart;  // blocks + 1: block j is sites blockStart[j] .. blockStart[j + 1] - 1
    int64_t *parent;      // n: the union-find forest over sorted items, each root its cluster's least position
    uint8_t *fresh;       // n: at a root, its cluster's new color
    int64_t *siteOf;      // n, where a weight is negative (else null): each sorted item's site
    int64_t *next;        // n, the same: the next item of its cluster, or -1
    int64_t *byPosition;  // n, the same: the root whose least position is p, or -1
};

ClusterSpace startClusterSpace(const FieldChain &chain, Scratch scratch);
void releaseClusterSpace(ClusterSpace *space, Scratch scratch);

// One update of chain's site colors and counts; false, the colors then
// unfinished, once workers.interrupted answers true.
bool clusterUpdate(FieldChain *chain, ClusterSpace *space, uint64_t key, const Workers &workers);
