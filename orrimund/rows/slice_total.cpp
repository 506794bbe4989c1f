// The polynomial's coefficients up to t^K, each a WideValue: items that X
// never names multiply every coefficient by 1 - p_j; an item named m_j
// times multiplies by its own polynomial, whose binomial coefficients come
// from m_j steps of (1 + t); entries that name no item are m_0 such steps.
#include "slice_total.h"

#include "probabilities/item_factors.h"
#include "probabilities/item_index.h"

#include <algorithm>
#include <cmath>

namespace {

WideValue wide(double x)
{
    if (!std::isfinite(x) || x == 0)
        return {x, 0};
    int e = 0;
    const double m = std::frexp(x, &e);
    return {m, e};
}

WideValue times(WideValue a, WideValue b)
{
    const WideValue w = wide(a.mantissa * b.mantissa);
    return {w.mantissa, w.exponent + a.exponent + b.exponent};
}

// One rounding: a term more than 2^60 below the other changes the sum by
// less than half an ulp, and is left out.
WideValue plus(WideValue a, WideValue b)
{
    if (b.mantissa == 0 || !std::isfinite(a.mantissa))
        return !std::isfinite(b.mantissa) ? WideValue{a.mantissa + b.mantissa, 0} : a;
    if (a.mantissa == 0 || !std::isfinite(b.mantissa))
        return b;
    if (a.exponent < b.exponent)
        std::swap(a, b);
    const int64_t apart = a.exponent - b.exponent;
    if (apart > 60)
        return a;
    const WideValue w = wide(a.mantissa + std::ldexp(b.mantissa, static_cast<int>(-apart)));
    return {w.mantissa, w.exponent + a.exponent};
}

struct Polynomial {
    WideValue *c;  // coefficients of t^0 .. t^k
    int64_t k;
};

// Times (1 + t), in place from the top.
void timesOnePlusT(Polynomial q)
{
    for (int64_t i = q.k; i >= 1; --i)
        q.c[i] = plus(q.c[i], q.c[i - 1]);
}

void timesConstant(Polynomial q, WideValue factor)
{
    for (int64_t i = 0; i <= q.k; ++i)
        q.c[i] = times(q.c[i], factor);
}

// q times (1 - p) + p ((1 + t)^m - 1), with b as room for the binomials and
// r for the product.
void timesItem(Polynomial q, double pj, int64_t m, WideValue *b, WideValue *r)
{
    const int64_t top = std::min(m, q.k);
    Polynomial binomials{b, top};
    std::fill_n(b, top + 1, WideValue{0, 0});
    b[0] = wide(1);
    for (int64_t s = 0; s < m; ++s)
        timesOnePlusT(binomials);
    b[0] = wide(1.0 - pj);
    for (int64_t a = 1; a <= top; ++a)
        b[a] = times(b[a], wide(pj));
    for (int64_t i = 0; i <= q.k; ++i) {
        WideValue sum = times(q.c[i], b[0]);
        for (int64_t a = 1; a <= std::min(i, top); ++a)
            sum = plus(sum, times(q.c[i - a], b[a]));
        r[i] = sum;
    }
    std::copy_n(r, q.k + 1, q.c);
}

// How many entries of X name each item, and how many name none.
template <typename T>
int64_t countNames(const T *x, int64_t n, int64_t items, int64_t *named)
{
    int64_t none = 0;
    for (int64_t c = 0; c < n; ++c) {
        const int64_t j = itemIndex(x[c], items);
        if (j < 0)
            ++none;
        else
            ++named[j];
    }
    return none;
}

template <typename P>
void timesItems(Polynomial q, const P *p, const int64_t *named, int64_t items, WideValue *b, WideValue *r)
{
    for (int64_t j = 0; j < items; ++j) {
        const double pj = static_cast<double>(p[j]);
        if (named[j] == 0)
            timesConstant(q, wide(1.0 - pj));
        else
            timesItem(q, pj, named[j], b, r);
    }
}

}  // namespace

WideValue sliceTotal(const ArrayView &x, int64_t k, const ArrayView &p, Scratch scratch)
{
    const int64_t items = itemCount(p);
    const size_t terms = static_cast<size_t>(k) + 1;
    const size_t bytes = 3 * terms * sizeof(WideValue) + static_cast<size_t>(items) * sizeof(int64_t);
    auto *block = static_cast<WideValue *>(scratch.take(bytes, "Cannot get memory for the total."));
    Polynomial q{block, k};
    WideValue *b = block + terms, *r = b + terms;
    auto *named = reinterpret_cast<int64_t *>(r + terms);
    std::fill_n(named, items, int64_t{0});
    std::fill_n(q.c, terms, WideValue{0, 0});
    q.c[0] = wide(1);
    int64_t none = 0;
    visitElements(x, [&](const auto *data) { none = countNames(data, x.count, items, named); });
    visitElements(p, [&](const auto *data) { timesItems(q, data, named, items, b, r); });
    for (int64_t s = 0; s < none; ++s)
        timesOnePlusT(q);
    const WideValue total = q.c[k];
    scratch.release(block);
    return total;
}
