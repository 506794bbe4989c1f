// Row numbers of the K-subsets of positions 0..N-1 in lexicographic order,
// in GMP's whole numbers, so that nothing is cut at 64 bits however large
// C(N, K) is. Unranking is the plain walk: slot by slot, each candidate in
// turn passes over the rows that begin with it, C(n - c - 1, slots - 1),
// each count the last times a ratio (exact: every count is whole). Ranking
// sums the rows each slot passes over, C(n - first, s) - C(n - p, s) by
// the hockey stick.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

// unsigned long is 32 bits on Windows: whole numbers go in by halves.
inline mpz_class exactWhole(uint64_t v)
{
    mpz_class r = static_cast<unsigned long>(v >> 32);
    r <<= 32;
    r += static_cast<unsigned long>(v & 0xffffffffu);
    return r;
}

// C(n, k) for k < 2^32.
inline mpz_class exactBinomial(uint64_t n, uint64_t k)
{
    mpz_class c;
    mpz_bin_ui(c.get_mpz_t(), exactWhole(n).get_mpz_t(), static_cast<unsigned long>(k));
    return c;
}

inline bool exactFits64(const mpz_class &v) { return v >= 0 && mpz_sizeinbase(v.get_mpz_t(), 2) <= 64; }

// The low 64 bits of v >= 0: v itself where exactFits64(v).
inline uint64_t exactLowWord(const mpz_class &v)
{
    const mpz_class low = v % (mpz_class(1) << 64);
    uint64_t word = 0;
    mpz_export(&word, nullptr, -1, sizeof word, 0, 0, low.get_mpz_t());
    return word;
}

// The positions of row `row` (0-based) for 1 <= k <= n, row < C(n, k): O(n) steps.
inline std::vector<uint64_t> exactPositionsOfRow(uint64_t n, uint64_t k, mpz_class row)
{
    std::vector<uint64_t> positions;
    mpz_class starting = exactBinomial(n - 1, k - 1);  // rows whose next slot is candidate c
    uint64_t c = 0;
    for (uint64_t slots = k; slots > 0; ++c) {
        const uint64_t after = n - c - 1;  // candidates after c
        if (row < starting) {
            positions.push_back(c);
            --slots;
            if (slots > 0)  // C(after - 1, slots - 1) = C(after, slots) * slots / after
                starting = starting * exactWhole(slots) / exactWhole(after);
        } else {
            row -= starting;  // C(after - 1, slots - 1) = C(after, slots - 1) * (after - slots + 1) / after
            starting = starting * exactWhole(after - slots + 1) / exactWhole(after);
        }
    }
    return positions;
}

// The row of k increasing positions in 0..n-1.
inline mpz_class exactRowOfPositions(uint64_t n, uint64_t k, const uint64_t *positions)
{
    mpz_class row = 0;
    uint64_t first = 0;
    for (uint64_t i = 0; i < k; ++i) {
        row += exactBinomial(n - first, k - i) - exactBinomial(n - positions[i], k - i);
        first = positions[i] + 1;
    }
    return row;
}
