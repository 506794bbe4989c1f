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

// Slot i takes the lowest candidate c whose rows, with the slots so far,
// reach past what is left of row: the rows from c on number C(n - c, k - i),
// so c is the last with C(n - c, k - i) > left, found by bisection.
void positionsOfRow(uint64_t n, uint64_t k, uint64_t row, uint64_t *positions)
{
    uint64_t first = 0;
    for (uint64_t i = 0; i < k; ++i) {
        const uint64_t slots = k - i;
        const uint64_t left = binomial(n - first, slots) - row;  // rows from the row on
        uint64_t low = first, high = n - slots;  // the slot lies in [low, high]
        while (low < high) {
            const uint64_t middle = low + (high - low + 1) / 2;
            if (binomial(n - middle, slots) >= left)
                low = middle;
            else
                high = middle - 1;
        }
        row -= binomial(n - first, slots) - binomial(n - low, slots);
        positions[i] = low;
        first = low + 1;
    }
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
