// Rows first .. first + count - 1 (0-based) of the K-subsets of X's
// positions in lexicographic order, element bits as the enumeration writes
// them: the first row of each block of rows found by unranking, the others
// by the successor rule.
#pragma once

#include "array_view.h"
#include "scratch.h"
#include "worker_threads.h"

#include <cstdint>

enum class SliceWritten { rows, unknownWidth, pastLastRow };

// Into out, count-by-k column-major, for 2 <= k < n = x.count and
// first + count <= C(n, k), C(n, k) of any size. unknownWidth, writing
// nothing, for an element width other than 1, 2, 4 or 8 bytes; pastLastRow
// where the rows run out before count (first + count past C(n, k)), rather
// than repeating the last. Large slices are written in blocks of rows on
// the workers' threads; an interrupt leaves rows unwritten.
SliceWritten sliceSubsets(const ArrayView &x, uint64_t k, uint64_t first, int64_t count, Scratch scratch, void *out,
                          const Workers &workers = {});
