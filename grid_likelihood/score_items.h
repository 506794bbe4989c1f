// P(s) of every item, written to probabilities[s]. Two ways of counting the
// neighbours; both give the counts of the definition exactly, so the same bits.
#pragma once

#include <cstdint>

// A pass over all items per item: no scratch, quickest for a handful.
void scoreItemsDirect(double betaV, double betaH, int64_t n, const double *locations,
                      const double *colors, double *probabilities);

// Through an index of the items sorted by cell: about linear, with 2n index
// entries (48 bytes an item) of host scratch memory, returned before it ends.
void scoreItemsIndexed(double betaV, double betaH, int64_t n, const double *locations,
                       const double *colors, double *probabilities);
