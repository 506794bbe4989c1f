// The arguments (p, K) of the design functions, checked in the order their
// help tables list and read once into doubles for the kernels.
#pragma once

#include "edge.h"

#include <cstdint>

// How one function names its vector, p or pik, and the messages about it.
struct DesignNames {
    const char *vector;
    Msg notFullReal, notVector, notANumber, outOfRange;
};

inline constexpr DesignNames designP{"p", Msg::pVectorClass, Msg::pVector, Msg::pNaN, Msg::pRange};
inline constexpr DesignNames designPik{"pik", Msg::pikVectorClass, Msg::pikVector, Msg::pikNaN, Msg::pikRange};

struct DesignInput {
    double *values;  // scratch; give back with releaseScratch
    int64_t d;
    int64_t k;
};

// inputs[0] and inputs[1]: the call's shape is checked already.
DesignInput readDesign(const mxArray *const inputs[], const DesignNames &names);

// A d x 1 double column.
mxArray *designColumn(int64_t d);
