// The row products for any X: each row's items read from S, sixteen rows at
// a time.
#pragma once

#include "array_view.h"
#include "item_factors.h"
#include "product_scale.h"
#include "worker_threads.h"

#include <cstddef>
#include <cstdint>

// Rows a task, a multiple of the sixteen lanes.
constexpr int64_t heldBlockRows = 8192;

// Scratch one thread needs beside the factors of d items: 2 bytes an item
// and at most 127 more.
size_t heldExtraBytes(int64_t items);

// The threads heldProducts uses on S: f's extra must hold heldExtraBytes for each.
int heldThreads(const ArrayView &s, const Workers &workers);

// The chains of rows [from, to) of S, their mantissas and exponents on the
// extended scale, to - from of each; worker names its share of f.extra.
void heldChains(const ArrayView &s, int64_t from, int64_t to, const ItemFactors &f, int worker, double *mantissa,
                int64_t *exponent);

// Every row's product into out, blocks of rows on the workers' threads.
// False, unfinished, on an interrupt.
bool heldProducts(const ArrayView &s, const ItemFactors &f, ScaledRows &out, const Workers &workers);
