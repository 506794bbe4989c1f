#include "count_subsets.h"

SubsetCount countSubsets(int64_t n, int64_t k)
{
    // Unsigned, so a count the guard will refuse wraps instead of trapping.
    const uint64_t d = static_cast<uint64_t>(n - k);
    uint64_t count = d + 1;
    double estimate = static_cast<double>(d + 1);
    for (int64_t i = 2; i <= k; ++i) {
        count += count * d / static_cast<uint64_t>(i);
        estimate += estimate * static_cast<double>(d) / static_cast<double>(i);
    }
    return {static_cast<int64_t>(count), estimate};
}
