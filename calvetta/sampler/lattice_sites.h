// A field's items grouped into sites, one per cell and raw row (NaN rows
// one): the items of a site have the same neighbours and none of them
// neighbours another, so a site's colour counts are all its neighbours read
// of it, and all of its items have one conditional law. Sites run in cell
// order and, within a cell, in row order, so a cell's sites are one run.
#pragma once

#include "field_model.h"
#include "scratch.h"

#include <cstdint>

// The sites whose items neighbour a site's items.
struct LatticeSiteNeighbors {
    int64_t beforeBegin, beforeEnd;  // the sites of cell - w
    int64_t afterBegin, afterEnd;    // the sites of cell + w
    int64_t left, right;             // the site of cell -/+ 1 in the same raw row, or -1
};

struct LatticeSites {
    int64_t count;                     // sites
    int64_t *firstItem;                // count + 1: site k holds sorted items firstItem[k] .. firstItem[k + 1] - 1
    int32_t *cell;                     // count
    LatticeSiteNeighbors *neighbors;   // count
    uint64_t *item;                    // n: each sorted item's position in the inputs
    uint8_t *color;                    // n: each sorted item's colour, 0 if not 1..q
};

// Sorts the n > 0 items and finds their sites; every array is taken from
// scratch and given back by releaseLatticeSites.
LatticeSites buildLatticeSites(const LatticeModel &model, int64_t n, const double *locations, const double *colors,
                               Scratch scratch);
void releaseLatticeSites(LatticeSites *sites, Scratch scratch);
