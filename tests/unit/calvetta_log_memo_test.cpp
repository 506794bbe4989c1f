// The memo of logarithms gives std::log's bits for every value, repeated or
// not, across slot collisions and whatever size it takes for n items.
#include "call_expectations.h"
#include "scoring/log_memo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(CalvettaLogMemo, SameBitsAsLog)
{
    const double odd[] = {1.0, 0.0, -0.0, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(), 5e-324, 1.0 / 7, std::nextafter(1.0 / 7, 1.0),
                          std::nextafter(1.0, 0.0), -1.0};
    std::mt19937_64 g(3);
    for (int64_t n : {1, 5, 100, 5000, 100000}) {
        LogMemo memo;
        startLogMemo(&memo, n);
        std::vector<double> values;
        for (int64_t i = 0; i < n; ++i) {
            const int kind = std::uniform_int_distribution<int>(0, 9)(g);
            values.push_back(kind == 0   ? odd[i % 10]
                             : kind < 6 ? 1.0 / std::uniform_int_distribution<int>(1, 300)(g)
                                        : std::uniform_real_distribution<double>(0, 1)(g));
        }
        for (double p : values)
            ASSERT_TRUE(sameBits(memoLog(&memo, p), std::log(p))) << n << " " << p;
    }
}

}  // namespace
