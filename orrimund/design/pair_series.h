// pi_ij of two free items from the row e_t(w) of all free items alone, for
// the pairs whose odds are too close for the closed form: ties included.
// With E(x) = prod over all items of (1 + w x), the items without i and j
// have E(x) / ((1 + w_i x)(1 + w_j x)), and its coefficient k - 2 is
//   forward:  sum over r >= 0 of (-1)^r h_r(w_i, w_j) e_{k-2-r}(w),
//   backward: sum over r >= 0 of (-1)^r h_r(1/w_i, 1/w_j) e_{k+r}(w) / (w_i w_j),
// h_r the complete homogeneous sum of degree r (the expansions of the two
// divisions in x and in 1/x), so that
//   pi_ij = w_i w_j (forward sum) / e_k = (backward sum) / e_k.
// Neither divides by w_j - w_i. Both alternate: the forward sum is well
// conditioned where w e_{k-3} / e_{k-2} is well below 1 (pi well below 1/2),
// the backward where it is well above; each reports its condition, the sum
// of the terms' sizes over the size of the sum, which bounds how many times
// the row's rounding comes back in the result.
#pragma once

#include "design_row.h"

#include <cstdint>

struct SeriesPair {
    double value = 0;      // pi_ij
    double condition = 0;  // sum |terms| / |sum|; infinite where it cancels to nothing
    bool converged = false;
};

// pi_ij for free items of odds wi, wj in a design with `size` places among
// them (size >= 2), row the e_t(w) of all of them; forward or backward as
// asked. The backward sum needs the row past size; it converges only where
// its terms die out before the row ends (or the row is whole, its live the
// number of items).
SeriesPair forwardPair(RowView row, int64_t size, double wi, double wj);
SeriesPair backwardPair(RowView row, int64_t size, int64_t items, double wi, double wj);

// The better conditioned of the two, tried in the order the row's ratio
// suggests; converged false where neither reaches `limit`.
SeriesPair seriesPair(RowView row, int64_t size, int64_t items, double wi, double wj, double limit);
