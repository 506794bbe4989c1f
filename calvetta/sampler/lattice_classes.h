// The sampler's update classes on the lattice: sets of sites no two of
// which neighbour each other, so that all items of one class can be drawn
// at once. They depend on the data only. Where every neighbour pair of cells
// differs in the parity of row + column (row ceil(cell / w), column cell -
// w (row - 1)), as on any field of whole-number locations, there are two:
// even cells, then odd. Otherwise the cells are coloured greedily in
// increasing order, each taking the lowest class that neither the cell w
// below it nor a horizontal neighbour 1 below it has: at most three.
#pragma once

#include "lattice_sites.h"
#include "scratch.h"

#include <cstdint>

constexpr int latticeClassesMost = 3;

// The items of a class are drawn in chunks of at least this many (whole
// sites), one task each: the split depends on the data, never the threads.
constexpr int64_t latticeChunkItems = int64_t{1} << 13;

struct LatticeClasses {
    bool byParity;
    int count;                                      // classes, empty ones included
    uint8_t *siteClass;                             // per site
    int64_t *order;                                 // the sites by class, in cell order within one
    int64_t first[latticeClassesMost + 1];          // class c is order[first[c] .. first[c + 1] - 1]
    int64_t *chunkStart;                            // chunk j is order[chunkStart[j] .. chunkStart[j + 1] - 1]
    int64_t firstChunk[latticeClassesMost + 1];     // class c's chunks are firstChunk[c] .. firstChunk[c + 1] - 1
};

// The parity class of a cell.
inline uint8_t latticeParity(int64_t cell, int64_t width)
{
    return static_cast<uint8_t>((cellRow(cell, width) + cellColumn(cell, width)) & 1);
}

LatticeClasses buildLatticeClasses(const LatticeModel &model, const LatticeSites &sites, Scratch scratch);
void releaseLatticeClasses(LatticeClasses *classes, Scratch scratch);
