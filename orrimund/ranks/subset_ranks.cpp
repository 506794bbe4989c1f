#include "subset_ranks.h"

#include <algorithm>

namespace {

uint64_t greatestCommonDivisor(uint64_t a, uint64_t b)
{
    while (b != 0) {
        const uint64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// C(n, k) where the caller knows it fits in 64 bits.
uint64_t binomial(uint64_t n, uint64_t k)
{
    uint64_t count = 0;
    binomialWithin(n, k, UINT64_MAX, &count);
    return count;
}

}  // namespace

bool binomialWithin(uint64_t n, uint64_t k, uint64_t limit, uint64_t *count)
{
    if (k > n) {
        *count = 0;
        return true;
    }
    k = std::min(k, n - k);
    // C(n, i) rises with i up to k, so the first step past limit ends it.
    uint64_t c = 1;
    for (uint64_t i = 1; i <= k; ++i) {
        // c * m / i is whole and gcd(c / g, i / g) = 1, so i / g divides m.
        const uint64_t m = n - i + 1;
        const uint64_t g = greatestCommonDivisor(c, i);
        const uint64_t factor = m / (i / g);
        const uint64_t reduced = c / g;
        if (reduced > limit / factor)
            return false;
        c = reduced * factor;
    }
    *count = c;
    return c <= limit;
}

namespace {

// The rows of a block (the s-sets of positions first..n-1, the slots before
// them fixed) whose least position is below c, into rows; false where they
// are more than limit. `all` is the block's count, C(n - first, s), or null
// where that passes 64 bits. With it, they are all less those from c on;
// past it, the sets holding t >= 1 of the m = c - first positions passed
// over: the sum of C(m, t) C(n - c, s - t), each term no more than the sum,
// so a term or partial sum past limit ends it and none wraps.
bool rowsBelowWithin(uint64_t n, uint64_t s, uint64_t first, uint64_t c, const uint64_t *all, uint64_t limit,
                     uint64_t *rows)
{
    if (all) {
        *rows = *all - binomial(n - c, s);
        return *rows <= limit;
    }
    const uint64_t m = c - first, rest = n - c;
    uint64_t sum = 0;
    for (uint64_t t = s > rest ? s - rest : 1; t <= std::min(s, m); ++t) {
        uint64_t passed = 0, after = 0;
        if (!binomialWithin(m, t, limit, &passed) || !binomialWithin(rest, s - t, limit, &after) ||
            after > (limit - sum) / passed)
            return false;
        sum += passed * after;
    }
    *rows = sum;
    return true;
}

}  // namespace

// Slot i takes the last candidate c whose rows before it in the block are
// no more than what is left of row: found by bisection, those rows rising
// with c. Where the first candidate's own rows, C(n - first - 1, s - 1), are
// more than that (always so where they pass 64 bits, as every row is
// below 2^64), the slot is the first candidate and row is left as it is.
// Each slot takes the most rows it can, so what is left of a row past the
// last is not 0 at the end.
bool positionsOfRow(uint64_t n, uint64_t k, uint64_t row, uint64_t *positions)
{
    uint64_t first = 0;
    for (uint64_t i = 0; i < k; ++i) {
        const uint64_t slots = k - i;
        uint64_t own = 0, all = 0;
        if (binomialWithin(n - first - 1, slots - 1, row, &own)) {
            const uint64_t *count = binomialWithin(n - first, slots, UINT64_MAX, &all) ? &all : nullptr;
            uint64_t low = first, high = n - slots;  // the slot lies in [low, high]
            while (low < high) {
                const uint64_t middle = low + (high - low + 1) / 2;
                uint64_t below = 0;
                if (rowsBelowWithin(n, slots, first, middle, count, row, &below))
                    low = middle;
                else
                    high = middle - 1;
            }
            uint64_t below = 0;
            rowsBelowWithin(n, slots, first, low, count, row, &below);
            row -= below;
            first = low;
        }
        positions[i] = first++;
    }
    return row == 0;
}

// The rows before are those whose slot i is below positions[i] with the same
// slots before it: by the hockey stick, C(n - first, k - i) - C(n - p, k - i)
// for first the lowest candidate of slot i.
uint64_t rowOfPositions(uint64_t n, uint64_t k, const uint64_t *positions)
{
    uint64_t row = 0, first = 0;
    for (uint64_t i = 0; i < k; ++i) {
        row += binomial(n - first, k - i) - binomial(n - positions[i], k - i);
        first = positions[i] + 1;
    }
    return row;
}

bool advancePositions(uint64_t n, uint64_t k, uint64_t *positions)
{
    uint64_t i = k;
    while (i > 0 && positions[i - 1] == n - k + i - 1)
        --i;
    if (i == 0)
        return false;
    uint64_t next = positions[i - 1] + 1;
    for (uint64_t s = i - 1; s < k; ++s)
        positions[s] = next++;
    return true;
}
