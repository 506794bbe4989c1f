// Rows whose chains have only base factors left, each from its own next item
// to the last, finished sixteen at a time.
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

const int tailLanes = 16;

struct TailLane {
    Chain chain;
    int64_t row;
};

struct TailLanes {
    int count = 0;
    TailLane lane[tailLanes];
};

// Rows with fewer than shortTails factors left wait beside the others with
// as many, so that a set of sixteen shares every step; longer tails take
// rows as they come.
const int64_t shortTails = 64;

struct Tails {
    TailLanes bySize[shortTails];
    TailLanes longer;
};

void finishLanes(TailLanes &lanes, const ItemFactors &f, ScaledRows &out);

// Takes the row; a set that is full is finished at once.
inline void addTail(Tails &t, const Chain &chain, int64_t row, const ItemFactors &f, ScaledRows &out)
{
    const int64_t left = f.items - chain.next;
    TailLanes &lanes = left < shortTails ? t.bySize[left] : t.longer;
    lanes.lane[lanes.count++] = {chain, row};
    if (lanes.count == tailLanes)
        finishLanes(lanes, f, out);
}

// Finishes every row taken.
void finishTails(Tails &t, const ItemFactors &f, ScaledRows &out);
