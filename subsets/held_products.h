// The row products for any X: each row's items read from S, sixteen rows at
// a time.
#pragma once

#include "item_factors.h"
#include "product_scale.h"

// Scratch per item the walk needs beside the factors.
extern const size_t heldBytesPerItem;

// Every row's product into out; f taken with heldBytesPerItem extra bytes.
void heldProducts(const mxArray *s, const ItemFactors &f, ScaledRows &out);
