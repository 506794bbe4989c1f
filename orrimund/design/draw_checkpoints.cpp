// Design. The checkpoints come from one pass over the items from the last,
// each S_j made from S_{j+1} coefficient by coefficient: coefficient t of S_j
// needs t and t - 1 of S_{j+1} alone. So the pass is cut into tiles, one
// block of items by one band of coefficients, and the tiles are made a
// diagonal at a time: tile (block, band) follows (block + 1, band), which
// left the band at the block's end, and (block, band - 1), which left the
// coefficient just below the band, as it was before each item, in the
// block's edge. The tiles of a diagonal share nothing they write, every
// coefficient is made from the same two values as item by item, and the
// bands are fixed by the size: the checkpoints are the same bits on any
// thread count.
#include "draw_chances.h"

#include "symmetric_sums.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int64_t bandWidth = 512;

struct Pass {
    DrawBlocks *blocks;
    const Wide *odds;
    Wide *poly;   // size + 1
    Wide *edges;  // 2 x bands x length, by the block's parity: a tile's edge is
                  // read on the next diagonal and written again two later
    int64_t bands;
};

Wide *edgeOf(const Pass &pass, int64_t b, int64_t band)
{
    return pass.edges + ((b & 1) * pass.bands + band) * pass.blocks->length;
}

// The part of S at block b's end in [bottom, top] that its checkpoint keeps.
void keepBand(const DrawBlocks &blocks, const Wide *poly, int64_t b, int64_t bottom, int64_t top)
{
    const int64_t j = blocks.end(b), low = std::max(bottom, blocks.lowest(j)), high = std::min(top, blocks.highest(j));
    if (low <= high)
        std::memcpy(blocks.checkpoints + b * blocks.width + (low - blocks.lowest(j)), poly + low,
                    sizeof(Wide) * static_cast<size_t>(high - low + 1));
}

// Coefficients [bottom, top] of S over the items of block b, from the end.
// Coefficient items - j of S_{j+1}, past its window, is 0; coefficient 0 is
// always 1 and never made.
void passTile(const Pass &pass, int64_t b, int64_t band)
{
    const DrawBlocks &blocks = *pass.blocks;
    const int64_t bottom = band * bandWidth, top = std::min(blocks.size, bottom + bandWidth - 1);
    keepBand(blocks, pass.poly, b, bottom, top);
    const Wide *below = band > 0 ? edgeOf(pass, b, band) : nullptr;
    Wide *above = band + 1 < pass.bands ? edgeOf(pass, b, band + 1) : nullptr;
    Wide *poly = pass.poly;
    const int64_t start = blocks.start(b);
    for (int64_t j = blocks.end(b) - 1; j >= start; --j) {
        const int64_t past = blocks.items - j;
        if (past >= bottom && past <= top)
            poly[past] = wideZero;
        if (above)
            above[j - start] = poly[top];
        const int64_t low = std::max({int64_t{1}, blocks.lowest(j), bottom}), high = std::min(top, blocks.highest(j));
        if (low > high)
            continue;
        const Wide w = pass.odds[j];
        if (low > bottom || !below) {
            timesItem(poly + (low - 1), high - low + 1, w);
            continue;
        }
        if (high > low)
            timesItem(poly + low, high - low, w);
        poly[low] = widePlus(poly[low], wideTimes(w, below[j - start]));
    }
}

}  // namespace

bool drawBlocksOf(const FreeItems &free, Scratch scratch, const Workers &workers, DrawBlocks &blocks)
{
    blocks.items = free.count;
    blocks.size = free.size;
    blocks.width = std::min(free.size, free.count - free.size) + 1;
    blocks.length = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(free.count)))));
    blocks.count = (free.count + blocks.length - 1) / blocks.length;
    const int64_t bands = (free.size + bandWidth) / bandWidth;  // coefficients 0..size
    const int64_t kept = blocks.width * blocks.count, edges = 2 * bands * blocks.length;
    const size_t bytes = sizeof(Wide) * static_cast<size_t>(kept + free.size + 1 + edges);
    blocks.checkpoints = static_cast<Wide *>(scratch.take(bytes, "Cannot get memory for the sums."));
    const Pass pass{&blocks, free.odds, blocks.checkpoints + kept, blocks.checkpoints + kept + free.size + 1, bands};
    pass.poly[0] = wideOne;
    for (int64_t diagonal = 0; diagonal < blocks.count + bands - 1; ++diagonal) {
        const int64_t first = std::max<int64_t>(0, diagonal - (blocks.count - 1)), last = std::min(bands - 1, diagonal);
        const int64_t tiles = last - first + 1;
        const bool made = runTasks(workers, threadsFor(workers, tiles, tiles * blocks.length * bandWidth), tiles,
                                   [&](int64_t t, int) {
                                       const int64_t band = first + t;
                                       passTile(pass, blocks.count - 1 - (diagonal - band), band);
                                   });
        if (!made)
            return false;
    }
    return true;
}
