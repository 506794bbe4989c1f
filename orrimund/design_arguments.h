// The arguments (p, K) of the design functions, checked in the order their
// help tables list and read once into doubles for the kernels.
#pragma once

#include "edge.h"

#include <cstdint>

// How one function names its vector, p, pik or x, and the messages about it
// and about its size (K, or OrrimundTargets' n); and, where target
// inclusion probabilities are given, about their sum.
struct DesignNames {
    const char *vector;
    Msg notFullReal, notVector, notANumber, outOfRange;
    Msg sizeScalar = Msg::kScalar, sizeWhole = Msg::designK;
    Msg sumNotSize = Msg::pSum, reachesOne = Msg::pReachesOne;
};

inline constexpr DesignNames designP{"p", Msg::pVectorClass, Msg::pVector, Msg::pNaN, Msg::pRange};
inline constexpr DesignNames designPik{"pik", Msg::pikVectorClass, Msg::pikVector, Msg::pikNaN, Msg::pikRange,
                                       Msg::kScalar, Msg::designK, Msg::pikSum, Msg::pikReachesOne};
// OrrimundTargets' sizes: NaN and Inf stand where p's NaN and range do.
inline constexpr DesignNames designX{"x", Msg::xVectorClass, Msg::xVector, Msg::xNaN, Msg::xInfinite,
                                     Msg::nScalar, Msg::nDesignWhole};

struct DesignInput {
    double *values;  // scratch; give back with releaseScratch
    int64_t d;
    int64_t k;
};

// inputs[0] and inputs[1]: the call's shape is checked already.
DesignInput readDesign(const mxArray *const inputs[], const DesignNames &names);
// The same but the checks of the values: the vector's class and shape, the
// size, then the values read into doubles.
DesignInput readVectorAndSize(const mxArray *const inputs[], const DesignNames &names);

// A d x 1 double column.
mxArray *designColumn(int64_t d);
