// A field's items grouped into sites, one per (cell, row slot): the items of
// a site have the same neighbours and none of them neighbours another (they
// share a cell), so a site's color counts are all that its neighbours read
// of it, and all of its items have one conditional law. Sites run in cell
// order and, within a cell, in slot order, so a cell's sites are one run.
#pragma once

#include "scratch.h"

#include <cstdint>

// The sites whose items neighbour a site's items.
struct SiteNeighbors {
    int64_t aboveBegin, aboveEnd;  // the sites of cell - 4
    int64_t belowBegin, belowEnd;  // the sites of cell + 4
    int64_t left, right;           // the site of cell -/+ 1 in the same row, or -1
};

struct FieldSites {
    int64_t count;             // sites
    int64_t *firstItem;        // count + 1: site k holds sorted items firstItem[k] .. firstItem[k + 1] - 1
    int32_t *cell;             // count: the rounded locations
    SiteNeighbors *neighbors;  // count
    uint64_t *item;            // n: each sorted item's position in the inputs
    uint8_t *color;            // n: each sorted item's rounded color, 0 if not 1..7
};

// Sorts the n > 0 items and finds their sites; every array is taken from
// scratch and given back by releaseFieldSites.
FieldSites buildFieldSites(int64_t n, const double *locations, const double *colors, Scratch scratch);
void releaseFieldSites(FieldSites *sites, Scratch scratch);
