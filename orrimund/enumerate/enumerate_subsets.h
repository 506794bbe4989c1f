// Writing every K-element subset of N source elements into a prepared
// column-major matrix of C(N, K) rows, in lexicographic order of positions.
#pragma once

#include "scratch.h"
#include "worker_threads.h"

#include <cstddef>
#include <cstdint>

// Which enumerator writes the matrix. Every one writes the same bytes; the
// choice is speed. fastest: the fixed depths for K = 2..5, from K = 6 the
// general one, which leaves N - K <= 2 to the wide one where that is faster.
// general: the general one's column blocks for any K. wide: the wide one's
// runs, for N - K <= 2 only.
enum class Enumerator { fastest, general, wide };

// Requires 2 <= K < N and rows == C(N, K). Elements are copied bit for bit
// as units of their width. Returns false, writing nothing and taking no
// scratch, for a width other than 1, 2, 4 or 8. The general enumerator
// takes 3K slots of scratch, and K more for each extra thread. Large outputs
// are written on the workers' threads, in tasks of columns and of blocks of
// rows fixed by the size alone; an interrupt they report stops the work
// between tasks and leaves the rest unwritten (the caller polls the host
// once more and ends the call).
bool enumerateSubsets(const void *source, int64_t n, size_t width, void *destination, int64_t rows, int64_t k,
                      Scratch scratch, Enumerator choice = Enumerator::fastest, const Workers &workers = {});
