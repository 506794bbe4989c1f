// A plain model of the row counts: Pascal's triangle, each entry the sum of
// the two above it, saturated at 2^64 - 1 so that a count past 64 bits reads
// as too large for any limit below that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PascalTriangle {
public:
    explicit PascalTriangle(int rows) : rows_(rows), c_(static_cast<size_t>(rows) * rows, 0)
    {
        for (int n = 0; n < rows; ++n) {
            at(n, 0) = 1;
            for (int k = 1; k <= n; ++k) {
                const uint64_t a = at(n - 1, k - 1), b = k < n ? at(n - 1, k) : 0;
                at(n, k) = a > UINT64_MAX - b ? UINT64_MAX : a + b;
            }
        }
    }
    // C(n, k), 0 for k < 0 or k > n; UINT64_MAX where it is that or more.
    uint64_t operator()(int n, int k) const { return k < 0 || k > n ? 0 : c_[static_cast<size_t>(n) * rows_ + k]; }
    // Only 2^64 - 1 itself is no entry of the triangle below n = 2^64 - 1.
    bool saturated(int n, int k) const { return (*this)(n, k) == UINT64_MAX; }

private:
    uint64_t &at(int n, int k) { return c_[static_cast<size_t>(n) * rows_ + k]; }
    int rows_;
    std::vector<uint64_t> c_;
};
