// The steps of one row's chain, in item order: base factors up to an item,
// then that item's flip, each followed by its check.
#pragma once

#include "item_factors.h"
#include "product_scale.h"

// A row's chain so far: items below next are multiplied, the checks after
// them done.
struct Chain {
    double mantissa;
    int64_t exponent;
    int64_t next;
};

// Multiplies the base factors of the items from chain.next up to j, which
// the callers never put below it.
inline void advanceTo(Chain &chain, int64_t j, const ItemFactors &f)
{
    for (int64_t i = chain.next; i < j; ++i) {
        chain.mantissa *= f.base[i];
        if (checksAfter(i, f.items))
            liftSmall(chain.mantissa, chain.exponent);
    }
    chain.next = j;
}

// Item j, next in the chain, flipped.
inline void flipAt(Chain &chain, int64_t j, const ItemFactors &f)
{
    chain.mantissa *= f.flip[j];
    chain.exponent += f.gain[j];
    if (checksAfter(j, f.items))
        liftSmall(chain.mantissa, chain.exponent);
    chain.next = j + 1;
}
