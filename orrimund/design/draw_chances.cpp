#include "draw_chances.h"

#include "symmetric_sums.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The coefficients of S_j a draw can read: [lowest(j), highest(j)].
int64_t lowest(const DrawBlocks &blocks, int64_t j) { return std::max<int64_t>(0, blocks.size - j); }
int64_t highest(const DrawBlocks &blocks, int64_t j) { return std::min(blocks.size, blocks.items - j); }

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
    const int64_t low = std::max<int64_t>(1, lowest(blocks, j)), high = highest(blocks, j);
    clearPastWindow(blocks, poly, j);
    timesItem(poly + (low - 1), high - low + 1, w);
}

void keep(const DrawBlocks &blocks, const Wide *poly, int64_t j, Wide *checkpoint)
{
    const int64_t low = lowest(blocks, j);
    std::memcpy(checkpoint, poly + low, sizeof(Wide) * static_cast<size_t>(highest(blocks, j) - low + 1));
}

void restore(const DrawBlocks &blocks, const Wide *checkpoint, int64_t j, Wide *poly)
{
    const int64_t low = lowest(blocks, j);
    std::memcpy(poly + low, checkpoint, sizeof(Wide) * static_cast<size_t>(highest(blocks, j) - low + 1));
}

}  // namespace

bool drawBlocksOf(const FreeItems &free, Scratch scratch, const Workers &workers, DrawBlocks &blocks)
{
    blocks.items = free.count;
    blocks.size = free.size;
    blocks.width = std::min(free.size, free.count - free.size) + 1;
    blocks.length = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(free.count)))));
    blocks.count = (free.count + blocks.length - 1) / blocks.length;
    const size_t width = static_cast<size_t>(blocks.width);
    blocks.checkpoints = static_cast<Wide *>(
        scratch.take(sizeof(Wide) * (width * static_cast<size_t>(blocks.count) + static_cast<size_t>(free.size) + 1),
                     "Cannot get memory for the sums."));
    Wide *poly = blocks.checkpoints + width * static_cast<size_t>(blocks.count);
    poly[0] = wideOne;
    for (int64_t b = blocks.count - 1; b >= 0; --b) {
        keep(blocks, poly, blocks.end(b), blocks.checkpoints + static_cast<size_t>(b) * width);
        for (int64_t j = blocks.end(b) - 1; j >= blocks.start(b); --j)
            withItem(blocks, poly, j, free.odds[j]);
        if (workers.interrupted && workers.interrupted())
            return false;
    }
    return true;
}

void releaseDrawBlocks(DrawBlocks &blocks, Scratch scratch)
{
    scratch.release(blocks.checkpoints);
    blocks.checkpoints = nullptr;
}

// Both parts of e_r(S_i) = w_i e_{r-1}(S_{i+1}) + e_r(S_{i+1}) are sums of
// positive terms, so q is their ratio to a few roundings; it is exactly 1
// where r = items - i (the second part is 0) and every place left must be taken.
void blockChances(const DrawBlocks &blocks, const Wide *odds, int64_t b, Wide *poly, double *chance)
{
    const int64_t start = blocks.start(b);
    restore(blocks, blocks.checkpoints + static_cast<size_t>(b) * static_cast<size_t>(blocks.width), blocks.end(b), poly);
    for (int64_t i = blocks.end(b) - 1; i >= start; --i) {
        clearPastWindow(blocks, poly, i);
        double *row = chance + (i - start) * blocks.width;
        const int64_t low = blocks.lowestLeft(i), high = highest(blocks, i);
        for (int64_t r = low; r <= high; ++r) {
            const Wide in = wideTimes(odds[i], poly[r - 1]);
            row[r - low] = wideRatio(in, widePlus(in, poly[r]));
        }
        withItem(blocks, poly, i, odds[i]);
    }
}
