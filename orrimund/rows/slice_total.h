// The total of every row product of S, without enumerating: with m_j the
// entries of X that name item j and m_0 those that name none, the
// coefficient of t^K in
//     prod over j = 1..d of ((1 - p_j) + p_j ((1 + t)^m_j - 1)), times (1 + t)^m_0,
// since a row holds item j when it takes at least one of its m_j entries.
// O((N + d) K) steps on an extended scale, each rounded once, and no
// division, so p = 1 is no special case.
#pragma once

#include "array_view.h"
#include "probabilities/product_scale.h"
#include "scratch.h"

#include <cstdint>

// For p's first column (d its rows, 0 without columns) and k >= 1.
WideValue sliceTotal(const ArrayView &x, int64_t k, const ArrayView &p, Scratch scratch);
