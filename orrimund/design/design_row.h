// The elementary symmetric sums e_t(w), t = 0..top, of the odds of a
// design's free items taken in the order given (the listed pairs take them
// in order of their odds), as a tree: each leaf the product of prod (1 + w x)
// over a run of consecutive items, each node the product of its two
// children, the root the whole row. The nodes stay, so that the product of
// every item outside a run of leaves costs a few products of rows, not a
// pass over the items.
#pragma once

#include "scaled_sums.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

// Coefficients m[t] 2^e[t], each m in [1, 2) for t <= live, zero above.
struct RowView {
    const double *m = nullptr, *e = nullptr;
    int64_t live = 0;
};

struct RowTree {
    int64_t items = 0, top = 0;
    int64_t leaves = 1, leafLength = 1;  // leaves a power of two; leaf c holds items [c L, (c + 1) L)
    int64_t width = 1;                   // top + 1
    double *m = nullptr, *e = nullptr;   // node n (1 .. 2 leaves - 1, 1 the root) at n width
    int64_t *live = nullptr;
    RowView node(int64_t n) const { return {m + n * width, e + n * width, live[n]}; }
    RowView root() const { return node(1); }
    int64_t leafStart(int64_t c) const { return c * leafLength < items ? c * leafLength : items; }
    int64_t leafOf(int64_t item) const { return item / leafLength; }
};

// The leaves for items at coefficients 0..top: by size alone (about 2^23
// steps a leaf at least, at most 16), so that every thread count makes the
// same tree.
int64_t rowLeavesFor(int64_t items, int64_t top);

// The tree over odds[0..items), in scratch (give it back with
// releaseRowTree). Leaves run in plain doubles (scaled_sums.h) where their
// checks allow, else on the extended scale; merges sum positive products at
// each coefficient. False where workers.interrupted answered true.
bool rowTreeOf(const double *odds, int64_t items, int64_t top, int64_t leaves, Scratch scratch, const Workers &workers,
               RowTree &tree);
void releaseRowTree(RowTree &tree, Scratch scratch);

// out (coefficients 0..top, m and e of top + 1 each) = a times b truncated,
// the coefficients shared among up to workers.threads threads. Returns its live.
int64_t rowProduct(RowView a, RowView b, int64_t top, const Workers &workers, double *outM, double *outE);

// The product of every leaf outside [first, last], at coefficients
// 0..top (top at most tree.top), into outM, outE; returns its live. work
// holds 2 (top + 1) doubles.
int64_t rowOutside(const RowTree &tree, int64_t first, int64_t last, int64_t top, const Workers &workers, double *outM,
                   double *outE, double *work);
