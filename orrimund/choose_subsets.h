// The subset driver: argument checks, rounding of K, the trivial cases, the
// output-size guard, and the enumeration into output slot 0.
#pragma once

#include "call_record.h"
#include "enumerate/count_subsets.h"
#include "mex_api.h"

#include <cstddef>
#include <cstdint>

// Ends the call where S would hold more elements than the host's arrays can.
void guardElementCount(double estimate, int64_t k);

// Warns above 5e8 bytes of estimated column size, ends the call from 1e9.
void guardOutputSize(double estimate, size_t width);

// floor(K + 0.5) as a signed 32-bit integer; NaN, infinities and values
// beyond the 32-bit range give INT32_MIN.
int32_t roundSubsetSize(double k);

// Gateway-shaped: inputs 0 and 1 are X and K. A call that has more work
// after S hands its own record, so that the host is asked once.
void chooseSubsets(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[]);
void chooseSubsets(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[], CallRecord *call);
