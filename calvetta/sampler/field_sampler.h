// A Gibbs sampler of the field model. Each sweep draws every item's color
// from its conditional given its neighbours' current colors, P(c) =
// W(c) / Z over the colors c = 1..7 with W and Z as Calvetta weighs them,
// class by class (update_classes.h): the items of one class are drawn at
// once, given the colors the classes before them drew in this sweep and
// the rest in the last. An item whose starting color is not 1..7 counts
// nowhere until it is first drawn.
//
// The draw of item s (its 0-based position in the inputs) in sweep k
// (0-based) is u = openUniform(b[0], b[1]) of b = randomBlock(seed, k, s)
// (counter_random.h), and its color the least c with u Z < W(1) + ... +
// W(c), summed in that order (the last color of nonzero weight should
// rounding leave none). Where an exponent overflows, W is the limit:
// exp(m (e(c) - max e)) with e the exponents divided by m, the larger of
// |betaV| and |betaH|. So the colors depend on the seed and the data only,
// never on the threads.
//
// This is the entry other kernels call (a fit's bootstrap): plain views, the
// threads and the scratch handed down by the gateway, never the host.
#pragma once

#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

struct SampleTask {
    double betaV, betaH;      // finite
    int64_t n;
    const double *locations;  // n of each, read as Calvetta reads them
    const double *colors;     // the starting colors, the same
    uint64_t sweeps;
    uint64_t seed;
    uint8_t *drawn;           // n, written: each item's color after the sweeps, 0 for none of 1..7
};

// The measure of work (threadsFor's) of one sweep of n items, for the
// gateway's hostWorkers: an item's draw costs about as much as writing 64 bytes.
inline int64_t sweepWork(int64_t n) { return n * 64; }

// Fills drawn (the rounded starting colors when sweeps is 0); with n = 0
// reads nothing. False, with drawn unfinished, once workers.interrupted
// answers true: it is polled between the tasks of a class and between sweeps.
bool sampleField(const SampleTask &task, const Workers &workers, Scratch scratch);
