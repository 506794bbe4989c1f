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

// The destination bytes for elements of `width` bytes taken from `source`.
inline std::vector<unsigned char> modelDestination(const std::vector<unsigned char> &source,
                                                   size_t width, int n, int k)
{
    const auto rows = modelSubsets(n, k);
    std::vector<unsigned char> out(rows.size() * k * width);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int j = 0; j < k; ++j)
            std::memcpy(&out[(r + j * rows.size()) * width], &source[rows[r][j] * width], width);
    return out;
}
