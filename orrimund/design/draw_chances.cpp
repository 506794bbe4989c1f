#include "draw_chances.h"

#include "symmetric_sums.h"

#include <algorithm>
#include <cstring>

namespace {

// Coefficient items - j of S_{j+1} lies past its window and is 0 (it has
// one item too few); it is set so before S_j is read or made, since a block
// made again starts from its checkpoint's window alone.
void clearPastWindow(const DrawBlocks &blocks, Wide *poly, int64_t j)
{
    if (blocks.items - j <= blocks.size)
        poly[blocks.items - j] = wideZero;
}

// poly from S_{j+1} to S_j over S_j's window; coefficient 0, always 1, is
// never changed.
void withItem(const DrawBlocks &blocks, Wide *poly, int64_t j, Wide w)
{
    const int64_t low = std::max<int64_t>(1, blocks.lowest(j)), high = blocks.highest(j);
    clearPastWindow(blocks, poly, j);
    timesItem(poly + (low - 1), high - low + 1, w);
}

// 2^(128 g) for g = -3..3, the steps between the two parts of e_r(S_i): at
// three or more the smaller is below 2^-192 of the larger, and q is 0 or 1
// to double's precision (no uniform of the walk, at least 2^-53, can tell).
const double stepScale[7] = {0, 0x1p-256, 0x1p-128, 1, 0x1p128, 0x1p256, INFINITY};

// q = w e_{r-1} / (w e_{r-1} + e_r), each part a sum of positive terms, so q
// is the ratio to a few roundings; exactly 1 where e_r is 0. a stays a bare
// product of mantissas, in [2^-128, 2^128), and needs no normalising.
inline double chanceOf(Wide w, Wide taken, Wide left)
{
    const double a = w.m * taken.m;
    const int64_t steps = std::clamp<int64_t>(left.s - (w.s + taken.s), -3, 3);
    return a / (a + left.m * stepScale[steps + 3]);
}

void restore(const DrawBlocks &blocks, const Wide *checkpoint, int64_t j, Wide *poly)
{
    const int64_t low = blocks.lowest(j);
    std::memcpy(poly + low, checkpoint, sizeof(Wide) * static_cast<size_t>(blocks.highest(j) - low + 1));
}

}  // namespace

void releaseDrawBlocks(DrawBlocks &blocks, Scratch scratch)
{
    scratch.release(blocks.checkpoints);
    blocks.checkpoints = nullptr;
}

// e_r(S_i) = w_i e_{r-1}(S_{i+1}) + e_r(S_{i+1}); q is exactly 1 where
// r = items - i (the second part is 0) and every place left must be taken.
void blockChances(const DrawBlocks &blocks, const Wide *odds, int64_t b, Wide *poly, double *chance)
{
    const int64_t start = blocks.start(b);
    restore(blocks, blocks.checkpoints + b * blocks.width, blocks.end(b), poly);
    for (int64_t i = blocks.end(b) - 1; i >= start; --i) {
        clearPastWindow(blocks, poly, i);
        double *row = chance + (i - start) * blocks.width;
        const int64_t low = blocks.lowestLeft(i), high = blocks.highest(i);
        for (int64_t r = low; r <= high; ++r)
            row[r - low] = chanceOf(odds[i], poly[r - 1], poly[r]);
        withItem(blocks, poly, i, odds[i]);
    }
}
