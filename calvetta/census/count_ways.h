// The two ways countPatterns counts the neighbours; both fill codes alike,
// one code an item in input order, numbering the patterns in book. Both
// poll the workers' interrupt and stop, false, with the codes unfinished.
#pragma once

#include "cells/cell_range.h"
#include "pattern_book.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

// Through the items sorted by cell: any grid, 24 bytes an item of scratch
// (32 from 2^32 items on).
template <typename Code>
bool countSorted(int64_t n, const double *locations, const double *colors, Scratch scratch, Code *codes,
                 PatternBook *book, const Workers &workers = {});

// Through a table by cell (cell_table.h) over stretches of cells, for a
// range the table serves (tableServes): no sort. The same codes and
// numbers on any number of threads.
template <typename Code>
bool countTabled(int64_t n, const double *locations, const double *colors, const CellRange &range, Scratch scratch,
                 Code *codes, PatternBook *book, const Workers &workers = {});
template <typename Code>
size_t tabledCountBytes(int64_t n, const CellRange &range);
