// The sampler's update classes: sets of sites no two of which neighbour
// each other, so that all items of one class can be drawn at once, each
// from its conditional given the other classes. They depend on the data
// only. Where every neighbour pair of cells differs in the parity of row +
// column (row ceil(cell / 4), column cell - 4 (row - 1)), as on any field
// of whole-number locations, there are two classes: even cells, then odd.
// Otherwise (a raw location such as 4.4 makes cells 4 and 5 horizontal
// neighbours) the cells are coloured greedily in increasing order, each
// taking the lowest class that neither the cell 4 below it nor a
// horizontal neighbour 1 below it has: at most three classes. All sites of
// a cell share its class.
#pragma once

#include "sample_sites.h"
#include "scratch.h"

#include <cstdint>

const int maximumClasses = 3;

// The items of a class are drawn in chunks of at least this many (whole
// sites), one task each: the split depends on the data, never the threads.
const int64_t chunkItems = int64_t{1} << 13;

struct UpdateClasses {
    bool byParity;
    int count;                            // classes, empty ones included
    uint8_t *siteClass;                   // per site
    int64_t *order;                       // the sites by class, in cell order within one
    int64_t first[maximumClasses + 1];    // class c is order[first[c] .. first[c + 1] - 1]
    int64_t *chunkStart;                  // chunk j is order[chunkStart[j] .. chunkStart[j + 1] - 1]
    int64_t firstChunk[maximumClasses + 1];  // class c's chunks are firstChunk[c] .. firstChunk[c + 1] - 1
};

UpdateClasses buildUpdateClasses(const FieldSites &sites, Scratch scratch);
void releaseUpdateClasses(UpdateClasses *classes, Scratch scratch);
