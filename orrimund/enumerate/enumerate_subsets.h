// Writing every K-element subset of N source elements into a prepared
// column-major matrix of C(N, K) rows, in lexicographic order of positions.
#pragma once

#include <cstddef>
#include <cstdint>

// Selects the enumerator for K and the element width; a width other than
// 1, 2, 4 or 8 ends the call with a host error. Requires 2 <= K < N and
// rows == C(N, K).
void enumerateSubsets(const void *source, int64_t n, size_t width, void *destination,
                      int64_t rows, int64_t k);

// The fixed-depth enumerators and the general one, per width (Unit is the
// unsigned integer of that width; elements are copied bit for bit).
template <typename Unit> void enumerateK2(const Unit *source, int64_t n, Unit *destination, int64_t rows);
template <typename Unit> void enumerateK3(const Unit *source, int64_t n, Unit *destination, int64_t rows);
template <typename Unit> void enumerateK4(const Unit *source, int64_t n, Unit *destination, int64_t rows);
template <typename Unit> void enumerateK5(const Unit *source, int64_t n, Unit *destination, int64_t rows);
template <typename Unit>
void enumerateGeneral(const Unit *source, int64_t n, Unit *destination, int64_t rows, int64_t k);
