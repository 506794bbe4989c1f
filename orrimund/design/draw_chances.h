// The chances of the sequential draw of the conditional Poisson design. With
// the free items (design_items.h) walked in order and r places left when item
// i comes, the design takes i with chance
//     q(i, r) = w_i e_{r-1}(S_{i+1}) / e_r(S_i),
// S_i the odds of the items from i on and e_t their t-th elementary symmetric
// sum. Taking each item with these chances gives every sample S exactly the
// weight prod_{j in S} w_j / e_k(S_0): the products telescope.
//
// Only the sums a draw can meet are made: before item i at most i items were
// taken and at most items - i remain, so S_i is needed for t in
// [max(0, k - i), min(k, items - i)], at most min(k, items - k) + 1 values.
// The S_i are kept at the end of each block of about sqrt(items) items (the
// checkpoints) and made again block by block, so the time is
// O(items min(k, items - k)) per pass and the memory O(sqrt(items)) windows.
#pragma once

#include "design_items.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

struct DrawBlocks {
    int64_t items = 0;   // free items
    int64_t size = 0;    // places among them, at least 1
    int64_t width = 0;   // the widest window, min(size, items - size) + 1
    int64_t length = 0;  // items a block
    int64_t count = 0;   // blocks
    Wide *checkpoints = nullptr;  // count x width: S at each block's end, from its window's start

    int64_t start(int64_t b) const { return b * length; }
    int64_t end(int64_t b) const { return b + 1 < count ? (b + 1) * length : items; }
    // The coefficients of S_j a draw can read: [lowest(j), highest(j)].
    int64_t lowest(int64_t j) const { return size - j > 0 ? size - j : 0; }
    int64_t highest(int64_t j) const { return size < items - j ? size : items - j; }
    // The lowest r of q(i, r) a draw can meet at item i.
    int64_t lowestLeft(int64_t i) const { return size - i > 1 ? size - i : 1; }
};

// The checkpoints for free items with size in [1, count], in scratch (give
// them back with releaseDrawBlocks; draw_checkpoints.cpp). False when
// pollInterrupt(workers) answered true.
bool drawBlocksOf(const FreeItems &free, Scratch scratch, const Workers &workers, DrawBlocks &blocks);
void releaseDrawBlocks(DrawBlocks &blocks, Scratch scratch);

// q(i, r) for the items i of block b, at chance[(i - start(b)) * width + r -
// lowestLeft(i)] for each r a draw can meet; poly holds size + 1 values of
// working space. Plain work on its own memory: blocks may be made at once.
void blockChances(const DrawBlocks &blocks, const Wide *odds, int64_t b, Wide *poly, double *chance);
