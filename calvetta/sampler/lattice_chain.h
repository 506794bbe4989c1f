// The state of the lattice's Gibbs sampler for one field's locations,
// built once and run for as many sweeps, from as many starts, as a caller
// needs (a bootstrap restarts it for every replicate). A dense grid
// (dense_grid.h) keeps the colours in its table of a byte a cell, its items
// in two lists by parity of row + column, each in cell order; any other
// field keeps them by site (lattice_sites.h), with each site's colour counts
// and update class (lattice_classes.h).
#pragma once

#include "cells/dense_grid.h"
#include "lattice_classes.h"
#include "lattice_draw.h"
#include "lattice_sites.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

using LatticeSiteCounts = int32_t[maximumColors];  // [colour - 1]

struct DenseClasses {
    int64_t count[2] = {0, 0};  // items of each parity
    uint32_t *entry = nullptr;  // their table entries, parity 0's then 1's, each in cell order
    uint64_t *item = nullptr;   // their positions in the inputs
    int64_t firstChunk[3] = {0, 0, 0};
};

struct LatticeChain {
    LatticeModel model;
    DrawWeights weights;
    int64_t n = 0;
    bool dense = false;
    DenseGrid grid;             // dense: the state
    DenseClasses parity;
    LatticeSites sites;         // otherwise: the state, with counts
    LatticeClasses classes;
    LatticeSiteCounts *counts = nullptr;
};

// The chain of n > 0 items at the starting colours (a colour outside 1..q
// counts nowhere until first drawn); every array in scratch, given back by
// releaseLatticeChain. On an interrupt false, with nothing held. `sites`
// forces the sites for the tests.
bool startLatticeChain(const LatticeModel &model, const LatticeParams &params, int64_t n, const double *locations,
                       const double *colors, Scratch scratch, const Workers &workers, LatticeChain *chain,
                       bool sites = false);
void releaseLatticeChain(LatticeChain *chain, Scratch scratch);

// The state set to colors[item] (0 for none of 1..q), by input position.
void restartLatticeChain(LatticeChain *chain, const uint8_t *colors);

// Sweeps firstSweep .. firstSweep + sweeps - 1 keyed by seed (the draw of
// item s in sweep k takes randomBlock(seed, k, s)); false once
// workers.interrupted answers true, polled between the tasks of a class and
// between sweeps. No scratch is taken and nothing raised meanwhile.
bool runLatticeSweeps(LatticeChain *chain, uint64_t seed, uint64_t firstSweep, uint64_t sweeps,
                      const Workers &workers);

// Each item's colour, 0 for none, by input position.
void readLatticeChain(const LatticeChain &chain, uint8_t *colors);
