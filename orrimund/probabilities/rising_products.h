// The row products where X's items rise with position, from X alone: S's
// rows are the K-subsets of X's positions in lexicographic order.
#pragma once

#include "array_view.h"
#include "item_factors.h"
#include "product_scale.h"
#include "worker_threads.h"

#include <cstddef>
#include <cstdint>

// Whether the elements of X that name items name them in strictly rising
// order (the others naming none), so a row's items come in its positions' order.
bool itemsRise(const ArrayView &x, int64_t items);

// The walk chooses depth positions: the K kept, or, where fewer, the N - K
// left out, and then its rows come in reverse order.
int64_t risingDepth(int64_t n, int64_t k);
bool risingReversed(int64_t n, int64_t k);

// The deepest walk there is room for.
const int64_t deepestRisingWalk = 64;

// Whether the walk serves S: its rows are the C(N, K) subsets and the walk,
// choosing K positions or the N - K left out, whichever are fewer, is not
// deeper than it keeps.
bool risingWalkFits(int64_t n, int64_t k, int64_t rows);

// Scratch the walk takes beside the factors: a table of the item each
// position names, where X is no longer than p.
size_t risingExtraBytes(const ArrayView &x, int64_t items);

// Once, before the walks, with f taken with risingExtraBytes: fills the
// table; where the walk chooses the positions left out, flips every item X
// names, so the walk flips them back.
void prepareRising(const ArrayView &x, int64_t k, ItemFactors &f);

// Every row's product into out; large walks by first chosen position on the
// workers' threads. False, unfinished, on an interrupt.
bool risingProducts(const ArrayView &x, int64_t k, int64_t rows, const ItemFactors &f, ScaledRows &out,
                    const Workers &workers);

// count >= 1 rows of the walk from the one that chooses the positions
// `walked` (risingDepth of them, increasing; depth 1 to deepestRisingWalk),
// into out from row `row` on, going down where the walk is reversed; f
// prepared as for risingProducts.
void risingRowsFrom(const ArrayView &x, int64_t k, const int64_t *walked, int64_t count, int64_t row,
                    const ItemFactors &f, ScaledRows &out);
