// Rows whose chains have at most one flip left and then base factors to the
// last item, finished sixteen at a time.
#pragma once

#include "chain_steps.h"

const int tailLanes = 16;

// 512 bytes, so that a set's place is a shift away.
struct TailLanes {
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
    int flippingCount[shortTails] = {};
    int longerCount = 0;
};

void finishFlipping(TailLanes &lanes, int &count, int64_t j, const ItemFactors &f, ScaledRows &out);
void finishLanes(TailLanes &lanes, int &count, const ItemFactors &f, ScaledRows &out);

inline void takeLane(TailLanes &lanes, int &count, const Chain &chain, int64_t row)
{
    const int r = count++;
    lanes.mantissa[r] = chain.mantissa;
    lanes.exponent[r] = chain.exponent;
    lanes.next[r] = chain.next;
    lanes.row[r] = row;
}

// A row with only base factors left.
inline void addTail(Tails &t, const Chain &chain, int64_t row, const ItemFactors &f, ScaledRows &out)
{
    takeLane(t.longer, t.longerCount, chain, row);
    if (t.longerCount == tailLanes)
        finishLanes(t.longer, t.longerCount, f, out);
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
    int &count = t.flippingCount[left];
    takeLane(t.flipping[left], count, chain, row);
    if (count == tailLanes)
        finishFlipping(t.flipping[left], count, j, f, out);
}

// Finishes every row taken.
void finishTails(Tails &t, const ItemFactors &f, ScaledRows &out);
