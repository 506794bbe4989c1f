// P for a slice of S: each row's product taken exactly as Orrimund's
// kernels take it (the chains of chain_steps.h, in item order, on the
// extended scale), over the total of every row of the whole S (slice_total),
// so the slices of a split, put together, give Orrimund's P within the
// bounds the help states.
#pragma once

#include "array_view.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

// P into out, one entry for each of the s.rows rows of the slice S, which
// starts at row first (0-based) of the whole S; x is the whole X, p any full
// numeric or logical array (checked by the gateway). Rows are independent:
// large slices go in blocks of rows on the workers' threads, with the same
// bits; on an interrupt P is left unfinished.
void sliceProbabilities(const ArrayView &x, const ArrayView &s, const ArrayView &p, uint64_t first, Scratch scratch,
                        double *out, const Workers &workers = {});

// The same bits from S's rows alone, for any X: what sliceProbabilities
// does where X's items do not rise.
void heldSliceProbabilities(const ArrayView &x, const ArrayView &s, const ArrayView &p, Scratch scratch,
                            double *out, const Workers &workers = {});
