// The free items of a design grouped by equal values: tied targets have
// tied working probabilities (the design is the same under any swap of
// tied items), so the steps solve for one log-odds a distinct value, and
// the design's sums need one pi a group.
#pragma once

#include "scratch.h"

#include <cstdint>

struct TiedGroups {
    int64_t count = 0;
    int64_t *groupOf = nullptr;  // each item's group; groups numbered by their first item
    int64_t *slot = nullptr;     // the group of each group's first item, -1 for the others (FreeItems::piSlot)
    int64_t *first = nullptr;    // each group's first item
    double *size = nullptr;      // the items of each group
};

// The groups of the m items of values p[index[0..m)], in scratch; give it
// back with releaseTied.
TiedGroups tiedGroupsOf(const double *p, const int64_t *index, int64_t m, Scratch scratch);
void releaseTied(TiedGroups &groups, Scratch scratch);
