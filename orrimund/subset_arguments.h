// The checks of X and K, and of p, in Orrimund's order and words: its
// driver and gateway make them, and so does every function that takes the
// same X, K and p.
#pragma once

#include "edge.h"

// K is read by its value (mxGetScalar), as Orrimund reads it: the real part
// of a complex K, the value of a sparse one.
inline void checkSubsetSize(const mxArray *k)
{
    if (!mxIsDouble(k) || mxGetNumberOfElements(k) != 1)
        fail(Msg::kScalar);
}

inline void checkSubsetInputs(const mxArray *x, const mxArray *k)
{
    requireFullValues(x, CharInput::read, Msg::xClass, Msg::xSparse);
    checkSubsetSize(k);
}

// Orrimund's check of p: other classes, and sparse storage, would be read as
// values they are not.
inline void checkProbabilityInput(const mxArray *p)
{
    requireFullValues(p, CharInput::refused, Msg::pClass, Msg::pClass);
}
