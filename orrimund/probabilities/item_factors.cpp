/*
 * Splits each probability and its complement into a mantissa and a binary exponent, so products
 * can run on mantissas while exponents add as integers. takeFactors carves one scratch block into
 * arrays and fills them. exchangeFactors then swaps factors in place, and releaseFactors frees the
 * block through base, its start.
 */
#include "item_factors.h"

#include <cmath>
#include <utility>

namespace {

// frexp, with a defined exponent for zeros, infinities and NaN.
double splitFactor(double x, int *exponent)
{
    *exponent = 0;
    return std::isfinite(x) ? std::frexp(x, exponent) : x;
}

template <typename T>
void fillFactors(const T *p, ItemFactors &f)
{
    for (int64_t j = 0; j < f.items; ++j) {
        const double pj = static_cast<double>(p[j]);
        int in, out;
        f.flip[j] = splitFactor(pj, &in);
        f.base[j] = splitFactor(1.0 - pj, &out);
        // For p = 0.25, flip is 0.5 with exponent -1 and base 0.75 with exponent 0, so gain is -1.
        f.gain[j] = static_cast<int16_t>(in - out);
        f.baseExponent += out;
    }
}

}  // namespace

int64_t itemCount(const ArrayView &p)
{
    return p.cols >= 1 ? p.rows : 0;
}

ItemFactors takeFactors(const ArrayView &p, size_t extraBytes, Scratch scratch)
{
    ItemFactors f;
    f.items = itemCount(p);
    if (f.items == 0)
        return f;
    const size_t n = static_cast<size_t>(f.items);
    const size_t bytes = n * (2 * sizeof(double) + sizeof(int16_t)) + extraBytes;
    f.base = static_cast<double *>(scratch.take(bytes, "Cannot get memory for the probabilities."));
    f.flip = f.base + n;
    char *extra = reinterpret_cast<char *>(f.flip + n);
    f.extra = extraBytes ? extra : nullptr;
    // Placed last, the 2-byte gains cannot upset the 8-byte alignment of what precedes them.
    f.gain = reinterpret_cast<int16_t *>(extra + extraBytes);
    visitElements(p, [&](const auto *data) { fillFactors(data, f); });
    return f;
}

void releaseFactors(ItemFactors &f, Scratch scratch)
{
    scratch.release(f.base);
    f.base = nullptr;
}

void exchangeFactors(ItemFactors &f, int64_t j)
{
    std::swap(f.base[j], f.flip[j]);
    // Needs the old sign of gain: adding it replaces the former base's exponent in the sum with
    // the new one's.
    f.baseExponent += f.gain[j];
    f.gain[j] = static_cast<int16_t>(-f.gain[j]);
}
