// A Gibbs sampler of the field model on the lattice. Each sweep draws every
// item's colour from its conditional given its neighbours' current colours
// (lattice_draw.h), class by class (lattice_classes.h): the items of one
// class are drawn at once, given the colours the classes before them drew in
// this sweep and the rest in the last. An item whose starting colour is not
// 1..q counts nowhere until it is first drawn.
//
// The draw of item s (its 0-based position in the inputs) in sweep k
// (0-based) of a call that starts at sweep firstSweep takes u =
// openUniform(b[0], b[1]) of b = randomBlock(seed, firstSweep + k, s)
// (counter_random.h). So the colours depend on the seed and the data only,
// never on the threads, and a chain of two calls, the second starting where
// the first ended, draws what one call of all the sweeps draws.
//
// The state is a LatticeChain (lattice_chain.h): a dense grid's byte table,
// or sites. Both draw the same colours.
#pragma once

#include "field_model.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

struct LatticeSampleTask {
    LatticeModel model;
    LatticeParams params;     // betaV, betaH finite; alphas finite or -Inf
    int64_t n;
    const double *locations;  // n of each, read as Calvetta reads them
    const double *colors;     // the starting colours, the same
    uint64_t sweeps;
    uint64_t seed;
    uint64_t firstSweep;
    uint8_t *drawn;           // n, written: each item's colour after the sweeps, 0 for none of 1..q
};

enum class SampleWay { either, sites };

// Fills drawn (the rounded starting colours when sweeps is 0); with n = 0
// reads nothing. False, with drawn unfinished, once workers.interrupted
// answers true: it is polled between the tasks of a class and between
// sweeps. `way` forces the sites for the tests.
bool sampleLattice(const LatticeSampleTask &task, const Workers &workers, Scratch scratch,
                   SampleWay way = SampleWay::either);
