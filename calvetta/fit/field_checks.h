// Statistics of a field that the model does not fit, for checking a fit
// against fields simulated from it. The agreement counts of vertical and
// horizontal neighbours and the colour shares are the model's sufficient
// statistics and would test nothing; these look elsewhere:
//   diagonal    pairs of items agreeing in colour whose cells are w + 1 or
//               w - 1 apart and raw rows 1 apart;
//   lag2        pairs agreeing whose cells are 2 w apart (any rows), or 2
//               apart in one raw row;
//   vertical    the q x q table of colour pairs (s, t), t's cell w past s's;
//   horizontal  the same of t 1 past s in one raw row.
// Items of no colour (not 1..q) pair with none.
//
// Monte Carlo p-values over B fields simulated from the fit: each field's
// statistic is a distance from the mean over all B + 1 fields (the absolute
// difference for a count, sum (N - mean)^2 / mean over the cells of mean > 0
// for a table), so that the B + 1 are exchangeable where the model holds,
// and p = (1 + #{b : T_b >= T_observed}) / (B + 1).
#pragma once

#include "field_model.h"
#include "cells/lattice_index.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>
#include <vector>

struct FieldStatistics {
    double diagonal = 0, lag2 = 0;
    std::vector<double> vertical, horizontal;  // q x q, [(a - 1) + q (b - 1)]
};

// The walk over a field's items in cell order, kept for the fields drawn on
// the same locations; n entries of scratch.
class FieldCheckWalk {
public:
    FieldCheckWalk(const LatticeModel &model, int64_t n, const double *locations, const double *colors, Scratch scratch);
    ~FieldCheckWalk();
    FieldCheckWalk(const FieldCheckWalk &) = delete;
    FieldCheckWalk &operator=(const FieldCheckWalk &) = delete;

    // The statistics of colours color[0..n) (0 for none), indexed by item;
    // the same on any number of the workers' threads.
    FieldStatistics statistics(const uint8_t *color, const Workers &workers = {}) const;

    // Those of the colours the walk was built from.
    FieldStatistics observedStatistics(const Workers &workers = {}) const;

private:
    LatticeModel model_;
    int64_t n_;
    LatticeEntry *index_;
    Scratch scratch_;
};

struct FieldPValues {
    double diagonal, lag2, vertical, horizontal;
};

FieldPValues monteCarloPValues(const FieldStatistics &observed, const std::vector<FieldStatistics> &simulated);
