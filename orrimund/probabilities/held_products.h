// The row products for any X: each row's items read from S, sixteen rows at
// a time.
#pragma once

#include "array_view.h"
#include "item_factors.h"
#include "product_scale.h"

#include <cstddef>
#include <cstdint>

// Scratch the rows need beside the factors of d items.
size_t heldExtraBytes(int64_t items);

// Every row's product into out; f taken with heldExtraBytes.
void heldProducts(const ArrayView &s, const ItemFactors &f, ScaledRows &out);
