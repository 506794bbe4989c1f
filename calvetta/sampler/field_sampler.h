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
// rounding leave none). Where Z is infinite or below the least normal
// number (every weight subnormal, its precision lost), W is taken with the
// largest exponent out, and where the exponents overflow so that no finite
// largest is left, as its limit: exp(m (e(c) - max e)) with e the exponents
// divided by m, the larger of |betaV| and |betaH| (color_law.h). So the
// colors depend on the seed and the data only, never on the threads.
//
// This is the entry other kernels call (a fit's bootstrap): plain views, the
// threads and the scratch handed down by the gateway, never the host.
#pragma once

#include "sample_sites.h"
#include "scoring/color_weights.h"
#include "scratch.h"
#include "update_classes.h"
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
    uint64_t firstSweep = 0;  // the sweeps are firstSweep .. firstSweep + sweeps - 1: a chain continued
};

// The measure of work (threadsFor's) of one sweep of n items, for the
// gateway's workersFor: an item's draw costs about as much as writing 64 bytes.
inline int64_t sweepWork(int64_t n) { return n * 64; }

// Fills drawn (the rounded starting colors when sweeps is 0); with n = 0
// reads nothing. False, with drawn unfinished, once pollInterrupt(workers)
// answers true: it is polled between the tasks of a class and between sweeps.
bool sampleField(const SampleTask &task, const Workers &workers, Scratch scratch);

// The state sampleField keeps, for callers that run it in parts or change
// the colors between sweeps (a fit's bootstrap): the sites with their
// colors, the update classes, and each site's color counts.
using SiteCounts = int32_t[8];  // [color - 1]; the eighth pads to 32 bytes

struct FieldChain {
    double betaV, betaH;
    FieldSites sites;
    UpdateClasses classes;
    SiteCounts *counts;
    WeightTable table;  // filled: every count below 8
};

// For n > 0 items at the starting colors; everything from scratch.
FieldChain startChain(double betaV, double betaH, int64_t n, const double *locations, const double *colors,
                      Scratch scratch);
void releaseChain(FieldChain *chain, Scratch scratch);

// The counts of sites first .. last - 1, after their items' colors changed.
void recountSites(FieldChain *chain, int64_t first, int64_t last);

// Sweeps numbered first .. first + sweeps - 1, drawn as sampleField's sweeps
// of those numbers; on workers.team where it is set. False once interrupted.
bool runChainSweeps(FieldChain *chain, uint64_t seed, uint64_t first, uint64_t sweeps, const Workers &workers);

// Each item's color, in input order (0 for none of 1..7).
void chainColors(const FieldChain &chain, uint8_t *drawn);
