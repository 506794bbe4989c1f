// The inputs of a field function's call with the grid and model as options,
// as a caller passes them.
#pragma once

#include "lattice_model.h"
#include "standin.h"

#include <vector>

inline std::vector<standin::Array> join(std::vector<standin::Array> a, const std::vector<standin::Array> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Width, ColorCount and ColorTerms of a setting, names in mixed case.
inline std::vector<standin::Array> optionsOf(const lattice_model::Lattice &lattice)
{
    using standin::makeScalar;
    using standin::makeString;
    return {makeString("Width"), makeScalar(static_cast<double>(lattice.width)), makeString("colorCount"),
            makeScalar(lattice.colors), makeString("ColorTerms"),
            standin::makeConverted(mxLOGICAL_CLASS, 1, 1, {lattice.terms ? 1.0 : 0.0})};
}
