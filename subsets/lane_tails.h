// Rows whose chains have at most one flip left and then base factors to the
// last item, finished sixteen at a time.
#pragma once

#include "chain_steps.h"

const int tailLanes = 16;

struct TailLanes {
    int count = 0;
    double mantissa[tailLanes];
    int64_t exponent[tailLanes];
    int64_t next[tailLanes];
    int64_t row[tailLanes];
};

// Rows that flip one of the last shortTails items wait beside the others
// that flip the same one, so that a set of sixteen shares every step; the
// other rows take their flip at once and go as they come.
const int64_t shortTails = 64;

struct Tails {
    TailLanes flipping[shortTails];  // by the items left after the one they flip
    TailLanes longer;
};

void finishFlipping(TailLanes &lanes, int64_t j, const ItemFactors &f, ScaledRows &out);
void finishLanes(TailLanes &lanes, const ItemFactors &f, ScaledRows &out);

inline void takeLane(TailLanes &lanes, const Chain &chain, int64_t row)
{
    const int r = lanes.count++;
    lanes.mantissa[r] = chain.mantissa;
    lanes.exponent[r] = chain.exponent;
    lanes.next[r] = chain.next;
    lanes.row[r] = row;
}

// A row with only base factors left.
inline void addTail(Tails &t, const Chain &chain, int64_t row, const ItemFactors &f, ScaledRows &out)
{
    takeLane(t.longer, chain, row);
    if (t.longer.count == tailLanes)
        finishLanes(t.longer, f, out);
}

// A row whose chain is done below item j, which it flips, with only base
// factors after it.
inline void addFlipping(Tails &t, Chain chain, int64_t j, int64_t row, const ItemFactors &f, ScaledRows &out)
{
    const int64_t left = f.items - 1 - j;
    if (left >= shortTails) {
        flipAt(chain, j, f);
        return addTail(t, chain, row, f, out);
    }
    TailLanes &lanes = t.flipping[left];
    takeLane(lanes, chain, row);
    if (lanes.count == tailLanes)
        finishFlipping(lanes, j, f, out);
}

// Finishes every row taken.
void finishTails(Tails &t, const ItemFactors &f, ScaledRows &out);
