// A cluster update of the lattice's colours (Swendsen and Wang; Edwards and
// Sokal), which mixes where one-item draws do not: at strong agreement it
// recolours whole runs of one colour at once. The joint law is
// exp(betaV A_V + betaH A_H + sum over items of alpha(colour)). Every
// agreeing pair of a positive weight beta is bonded with probability
// 1 - exp(-beta); the bonds join the items into clusters, each of one
// colour. Each cluster then takes a new colour from its law given the other
// clusters' colours: exp(|C| alpha_c + the sum of the negative beta over its
// pairs with items of other clusters of colour c). Where no weight is
// negative the clusters are independent: uniform on 1..q without colour
// terms, else each by its size; where one is, cluster after cluster. Both
// steps leave the joint law unchanged; a colour of alpha -Inf is never taken.
//
// The draws, keyed by key: the pair of items at input positions a and b, a
// in the cell w before or the cell 1 before b's, is bonded where u < 1 -
// exp(-beta), u = openUniform of words 0 and 1 of randomBlock(key, a, b)
// (counter_random.h) for a vertical pair, of words 2 and 3 for a horizontal
// one (at w = 1 a pair may be both, each bond drawn on its own);
// a cluster's colour is the least c with u Z < W(1) + ... + W(c) (1 +
// floor(q u) where uniform), u from randomBlock(key, 2^64 - 1, m), m the
// least input position of its items, and clusters take their colours in
// increasing order of m. An item whose colour is not 1..q is bonded to none
// and keeps no colour.
// So the colours depend on the key and the data only, never on the threads,
// and a dense grid's table and sites give the same.
#pragma once

#include "lattice_chain.h"

#include <cstdint>

struct LatticeClusterSpace {
    int64_t units;        // dense: table entries; else sorted items
    int64_t blocks;
    int64_t *blockStart;  // blocks + 1, in cells of the table or in sites
    int64_t *parent;      // units: the union-find forest, each root its cluster's least position
    uint8_t *fresh;       // units: at a root, its cluster's new colour
    int64_t *root;        // units: each unit's root, where no weight is negative
    uint64_t *itemOf;     // dense: each entry's item, UINT64_MAX for none
    int64_t *size;        // units, with colour terms: at a root, its cluster's items
    int64_t *next;        // units, where a weight is negative: the next unit of the cluster, or -1
    int64_t *byPosition;  // n, the same: the root whose least position is p, or -1
    int64_t *siteOf;      // sites, where a weight is negative: each sorted item's site
};

LatticeClusterSpace startLatticeClusters(const LatticeChain &chain, const double *locations, Scratch scratch);
void releaseLatticeClusters(LatticeClusterSpace *space, Scratch scratch);

// One update of the chain's colours; false, the colours then unfinished,
// once workers.interrupted answers true.
bool latticeClusterUpdate(LatticeChain *chain, LatticeClusterSpace *space, uint64_t key, const Workers &workers);
