// The checks of X and K, and of p, in Orrimund's order and words: its
// driver and gateway make them, and so does every function that takes the
// same X, K and p.
#pragma once

#include "argument_checks.h"

inline void checkSubsetInputs(const mxArray *x, const mxArray *k)
{
    const char *const id = "Korvel:Tessaly:BadNInput";
    requireFullValues(x, CharInput::read, id, "Input array must be numerical, CHAR or LOGICAL.",
                      "Input array must be full, not sparse.");
    if (!mxIsDouble(k) || mxGetNumberOfElements(k) != 1)
        mexErrMsgIdAndTxt(id, "Input K must be a numerical scalar.");
}

// Orrimund's check of p: other classes, and sparse storage, would be read as
// values they are not.
inline void checkProbabilityInput(const mxArray *p)
{
    const char *const failure = "Input p must be a full numerical array.";
    requireFullValues(p, CharInput::refused, "Korvel:Tessaly:BadPInput", failure, failure);
}
