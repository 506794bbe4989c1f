// A plain model of the subset matrix: every K-set of positions 0..N-1 in
// lexicographic order, laid out column-major as the module writes it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

inline void modelSubsetRows(int n, int k, int from, std::vector<int> &row,
                            std::vector<std::vector<int>> &rows)
{
    if (static_cast<int>(row.size()) == k) {
        rows.push_back(row);
        return;
    }
    for (int p = from; p < n; ++p) {
        row.push_back(p);
        modelSubsetRows(n, k, p + 1, row, rows);
        row.pop_back();
    }
}

inline std::vector<std::vector<int>> modelSubsets(int n, int k)
{
    std::vector<std::vector<int>> rows;
    std::vector<int> row;
    modelSubsetRows(n, k, 0, row, rows);
    return rows;
}

inline int64_t modelBinomial(int n, int k)
{
    int64_t c = 1;
    for (int i = 1; i <= k; ++i)
        c = c * (n - k + i) / i;
    return c;
}

// The destination bytes for elements of `width` bytes taken from `source`,
// by the textbook successor rule: bump the rightmost position that can move.
inline std::vector<unsigned char> modelDestination(const std::vector<unsigned char> &source,
                                                   size_t width, int n, int k)
{
    std::vector<int> c(k);
    for (int i = 0; i < k; ++i)
        c[i] = i;
    std::vector<unsigned char> rowsMajor;
    for (;;) {
        for (int j = 0; j < k; ++j)
            rowsMajor.insert(rowsMajor.end(), &source[c[j] * width], &source[c[j] * width] + width);
        int i = k - 1;
        while (i >= 0 && c[i] == n - k + i)
            --i;
        if (i < 0)
            break;
        ++c[i];
        for (int j = i + 1; j < k; ++j)
            c[j] = c[j - 1] + 1;
    }
    const size_t rows = rowsMajor.size() / (k * width);
    std::vector<unsigned char> out(rowsMajor.size());
    for (size_t r = 0; r < rows; ++r)
        for (int j = 0; j < k; ++j)
            std::memcpy(&out[(r + j * rows) * width], &rowsMajor[(r * k + j) * width], width);
    return out;
}
