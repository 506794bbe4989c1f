// The warning every function of the field model gives once its inputs pass
// their checks: a row of more than one location is one item.
#pragma once

#include "call_expectations.h"
#include "table_messages.h"
#include "mex_api.h"

#include <vector>

inline std::vector<standin::Message> rowLocationsWarnings(const mxArray *locations)
{
    if (mxGetM(locations) == 1 && mxGetNumberOfElements(locations) > 1)
        return {tableMessage(Msg::rowVectorLocations)};
    return {};
}
