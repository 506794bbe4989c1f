// What the counts alone decide about a fit on the lattice, before any step:
// which parameters enter ll, and whether ll has a finite maximum. With x =
// x(own) - x(c) the differences of the derivatives of the exponents between
// each owned item's colour and another it could have had, ll is unchanged
// along d exactly where d . x = 0 for every x (the null space of the
// differences: a parameter with a component there is not identified), and
// rises for ever along d where d . x >= 0 for every x and > 0 for some.
// Such a d exists exactly where no strictly positive combination of the x
// is 0; the nonnegative least squares min |X' (1 + mu)|, mu >= 0, gives
// either that combination (a residual of 0) or, as its residual, such a d.
#pragma once

#include "field_model.h"

#include <vector>

using Difference = std::vector<double>;  // k components

// The parameters (of k) with a component in the differences' null space.
std::vector<bool> unidentifiedParameters(const std::vector<Difference> &differences, int k);

// A unit direction along which ll rises for ever, or empty where none does.
Difference directionToInfinity(const std::vector<Difference> &differences, int k);
