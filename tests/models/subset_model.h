// A plain model of the subset matrix: every K-set of positions 0..N-1 in
// lexicographic order, laid out column-major as the module writes it.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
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

// The textbook successor rule: bump the rightmost position that can move and
// set the ones after it; false after the last K-set.
inline bool modelNextSubset(std::vector<int> &c, int n)
{
    const int k = static_cast<int>(c.size());
    int i = k - 1;
    while (i >= 0 && c[i] == n - k + i)
        --i;
    if (i < 0)
        return false;
    ++c[i];
    for (int j = i + 1; j < k; ++j)
        c[j] = c[j - 1] + 1;
    return true;
}

inline std::vector<int> modelFirstSubset(int k)
{
    std::vector<int> c(k);
    for (int i = 0; i < k; ++i)
        c[i] = i;
    return c;
}

// The destination bytes for elements of `width` bytes taken from `source`.
inline std::vector<unsigned char> modelDestination(const std::vector<unsigned char> &source,
                                                   size_t width, int n, int k)
{
    std::vector<int> c = modelFirstSubset(k);
    std::vector<unsigned char> rowsMajor;
    do {
        for (int j = 0; j < k; ++j)
            rowsMajor.insert(rowsMajor.end(), &source[c[j] * width], &source[c[j] * width] + width);
    } while (modelNextSubset(c, n));
    const size_t rows = rowsMajor.size() / (k * width);
    std::vector<unsigned char> out(rowsMajor.size());
    for (size_t r = 0; r < rows; ++r)
        for (int j = 0; j < k; ++j)
            std::memcpy(&out[(r + j * rows) * width], &rowsMajor[(r * k + j) * width], width);
    return out;
}

// The same comparison without building the model's matrix, for outputs of
// tens of megabytes: the first row of a column-major `destination` of `rows`
// rows that differs from the model's, or -1 when all C(N, K) rows agree.
inline int64_t modelFirstWrongRow(const unsigned char *source, size_t width, int n, int k,
                                  const unsigned char *destination, int64_t rows)
{
    std::vector<int> c = modelFirstSubset(k);
    int64_t r = 0;
    do {
        if (r == rows)
            return r;
        for (int j = 0; j < k; ++j)
            if (std::memcmp(destination + (r + j * rows) * width, source + c[j] * width, width) != 0)
                return r;
        ++r;
    } while (modelNextSubset(c, n));
    return r == rows ? -1 : r;
}

// Elements to enumerate: count bytes from a seeded source.
inline std::vector<unsigned char> randomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(count);
    for (auto &b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}
