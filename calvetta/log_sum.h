// The sum of ln P(s) in input order, one memoised log an item.
#pragma once

#include "log_memo.h"

#include <cstdint>

inline double logSum(const double *probabilities, int64_t n)
{
    LogMemo memo;
    startLogMemo(&memo, n);
    double total = 0.0;
    for (int64_t s = 0; s < n; ++s)
        total += memoLog(&memo, probabilities[s]);
    return total;
}
