// The factors of the row products, one pair per item of p, split into
// mantissas in [1/2, 1) and powers of two for the extended scale.
#pragma once

#include "array_view.h"
#include "scratch.h"

#include <cstddef>
#include <cstdint>

// A row multiplies base for each item it leaves as it is and flip for each
// item it flips; at first base is 1 - p(j) and flip is p(j).
struct ItemFactors {
    int64_t items = 0;
    double *base = nullptr;
    double *flip = nullptr;
    int16_t *gain = nullptr;   // exponent of flip minus that of base, within +-2097
    int64_t baseExponent = 0;  // the exponents of every base, summed
    void *extra = nullptr;     // extraBytes (even) for the caller, 8-byte aligned; or none
};

// d: the row count of p's first column, 0 when p has no columns.
int64_t itemCount(const ArrayView &p);

// One scratch block for the d items of p's first column, and extraBytes
// more. p is any full numeric or logical array.
ItemFactors takeFactors(const ArrayView &p, size_t extraBytes, Scratch scratch);
void releaseFactors(ItemFactors &f, Scratch scratch);

// Base and flip of item j change places: rows then flip the items they leave out.
void exchangeFactors(ItemFactors &f, int64_t j);
