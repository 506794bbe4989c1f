// K as arrays of one element that are not plain real doubles: Orrimund and
// the functions taking its K read each as the host's scalar value does,
// the real part of a complex K and the one value of a sparse K (0 where
// it stores none), then round it.
#pragma once

#include "standin.h"

#include <vector>

struct OddSubsetSize {
    const char *what;
    standin::Array k;
    int value;  // K once read and rounded
};

inline std::vector<OddSubsetSize> oddSubsetSizes()
{
    using namespace standin;
    Array complexK = makeArray(mxDOUBLE_CLASS, 1, 1, true);
    mxGetPr(complexK.get())[0] = 2.6;
    imagData(complexK)[0] = 7;
    Array sparseK = makeSparse(1, 1, 1);
    mxGetPr(sparseK.get())[0] = 3;
    return {{"complex 2.6 + 7i", complexK, 3}, {"sparse 3", sparseK, 3}, {"sparse, none stored", makeSparse(1, 1, 0), 0}};
}
