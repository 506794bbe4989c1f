// P(s) of every item, written to probabilities[s]; each way returns the sum
// of ln P(s) taken in input order, as logSum does. Three ways of counting the
// neighbours; all give the counts of the definition exactly, so the same
// bits.
#pragma once

#include "cell_range.h"
#include "log_memo.h"

#include <cstddef>
#include <cstdint>

inline double logSum(const double *probabilities, int64_t n)
{
    LogMemo memo;
    startLogMemo(&memo, n);
    double total = 0.0;
    for (int64_t s = 0; s < n; ++s)
        total += memoLog(&memo, probabilities[s]);
    return total;
}

// A pass over all items per item: no scratch, quickest for a handful.
double scoreItemsDirect(double betaV, double betaH, int64_t n, const double *locations, const double *colors,
                        double *probabilities);

// Whether the table serves n items over range: any items on INT32_MIN are
// apart, and the range is under 4 n cells, so that clearing the table costs
// no more than 32 bytes an item.
inline bool tableServes(int64_t n, const CellRange &range)
{
    return minimumApart(range) && range.highest - range.lowest < 4 * n;
}

// Through a table indexed by cell (cell_table.h), for a range it serves.
// Linear whatever the order of the items, with tabledScratchBytes of host
// scratch: 4 bytes an item for the second half's probabilities, 3.5 of room
// for crowded cells, the ring (at most 1 MB) and 32 bytes per stretch.
double scoreItemsTabled(double betaV, double betaH, int64_t n, const double *locations, const double *colors,
                        double *probabilities, const CellRange &range);
size_t tabledScratchBytes(int64_t n, const CellRange &range);

// Through an index of the items sorted by cell: any grid, about linear, with
// 2n entries of host scratch, each 12 bytes with 32-bit positions (Index
// uint32_t, below 2^32 items), 16 with 64-bit ones.
template <typename Index>
double scoreItemsSorted(double betaV, double betaH, int64_t n, const double *locations, const double *colors,
                        double *probabilities);
template <typename Index>
size_t sortedScratchBytes(int64_t n);

// The table where it serves and takes no more scratch than the sort, else
// the sort.
double scoreItemsIndexed(double betaV, double betaH, int64_t n, const double *locations, const double *colors,
                         double *probabilities);
