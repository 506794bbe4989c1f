// The conditional Poisson design of items that share a few distinct values,
// each held by many items, in exact integers, where design_model.h's list of
// subsets is out of reach. A value p = a / 2^E (a whole) has odds a / c with
// c = 2^E - a, and its n items the factor (c + a x)^n of the generating
// polynomial, whose coefficient t is e_t of the odds times a constant. Kept
// to degree k and divided by c^(n - s), s = min(n, k), that factor is
//   F(n, s) = sum over j <= s of C(n, j) a^j c^(s - j) x^j,
// whole numbers of about s E bits rather than n E. With O the product of
// the other values' factors, an item of value g is in the sample with
//   pi = a [x^(k-1)] (F(n - 1, s - 1) O) / [x^k] (F(n, s) O),
// and two items with a a' [x^(k-2)] of the product with both taken out:
// each F(n - 1, s - 1) is F(n, s) with one item out, divided by c, which
// the a above puts back as the odds' a / c. Nothing rounds.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct TiedValue {
    double p;       // in (0, 1)
    int64_t count;  // items holding it
};

using ModelPolynomial = std::vector<mpz_class>;

// p = a / 2^E and c = 2^E - a, for p in (0, 1).
inline void modelOddsParts(double p, mpz_class &a, mpz_class &c)
{
    int exponent;
    const double mantissa = std::frexp(p, &exponent);  // p = mantissa 2^exponent
    a = mpz_class(std::ldexp(mantissa, 53));
    mpz_class power = 1;
    power <<= static_cast<unsigned long>(53 - exponent);
    c = power - a;
}

// F(n, s) to degree `degree`: C(n, j) a^j c^(s - j) for j up to min(n, s, degree).
inline ModelPolynomial modelFactor(const mpz_class &a, const mpz_class &c, int64_t n, int64_t s, int64_t degree)
{
    const int64_t top = std::min({n, s, degree});
    ModelPolynomial f(static_cast<size_t>(std::max<int64_t>(top, -1) + 1));
    if (top < 0)
        return f;
    mpz_pow_ui(f[0].get_mpz_t(), c.get_mpz_t(), static_cast<unsigned long>(s));
    for (int64_t j = 0; j < top; ++j) {
        mpz_class next = f[j] * a * (n - j);
        mpz_divexact(next.get_mpz_t(), next.get_mpz_t(), c.get_mpz_t());
        mpz_divexact_ui(next.get_mpz_t(), next.get_mpz_t(), static_cast<unsigned long>(j + 1));
        f[j + 1] = next;
    }
    return f;
}

inline ModelPolynomial modelProduct(const ModelPolynomial &f, const ModelPolynomial &g, int64_t degree)
{
    if (f.empty() || g.empty())
        return {};
    const int64_t top = std::min<int64_t>(degree, static_cast<int64_t>(f.size() + g.size()) - 2);
    ModelPolynomial h(static_cast<size_t>(top + 1));
    for (size_t i = 0; i < f.size() && static_cast<int64_t>(i) <= top; ++i)
        for (size_t j = 0; j < g.size() && static_cast<int64_t>(i + j) <= top; ++j)
            h[i + j] += f[i] * g[j];
    return h;
}

// Coefficient t of f g, without the rest of the product.
inline mpz_class modelCoefficient(const ModelPolynomial &f, const ModelPolynomial &g, int64_t t)
{
    mpz_class sum = 0;
    for (int64_t i = std::max<int64_t>(0, t - static_cast<int64_t>(g.size()) + 1);
         i <= t && i < static_cast<int64_t>(f.size()); ++i)
        sum += f[i] * g[t - i];
    return sum;
}

// q / f to degree `degree`, where q = f o for a polynomial o of whole
// numbers, and f(0) is not 0: from the lowest coefficient up, each step an
// exact division.
inline ModelPolynomial modelQuotient(const ModelPolynomial &q, const ModelPolynomial &f, int64_t degree)
{
    ModelPolynomial o(static_cast<size_t>(std::min<int64_t>(degree, static_cast<int64_t>(q.size()) - 1) + 1));
    for (size_t t = 0; t < o.size(); ++t) {
        mpz_class rest = q[t];
        for (size_t j = 1; j <= t && j < f.size(); ++j)
            rest -= f[j] * o[t - j];
        mpz_divexact(o[t].get_mpz_t(), rest.get_mpz_t(), f[0].get_mpz_t());
    }
    return o;
}

struct TiedModel {
    std::vector<mpz_class> a, c;
    std::vector<ModelPolynomial> factor;  // F(n, s) of each value
    ModelPolynomial all;                  // their product, where more than two values
    int64_t k;
};

inline TiedModel tiedModelOf(const std::vector<TiedValue> &values, int64_t k)
{
    TiedModel model{{}, {}, {}, {1}, k};
    for (const TiedValue &v : values) {
        model.a.emplace_back();
        model.c.emplace_back();
        modelOddsParts(v.p, model.a.back(), model.c.back());
        model.factor.push_back(modelFactor(model.a.back(), model.c.back(), v.count, std::min(v.count, k), k));
        if (values.size() > 2)
            model.all = modelProduct(model.all, model.factor.back(), k);
    }
    return model;
}

// The product of every factor but those of the values listed, to degree k:
// the one left where only one is, else the product of all divided by
// those listed, so that items one a value cost O(k) each.
inline ModelPolynomial modelOthers(const TiedModel &model, const std::vector<size_t> &without)
{
    std::vector<size_t> left;
    for (size_t h = 0; h < model.factor.size(); ++h)
        if (std::find(without.begin(), without.end(), h) == without.end())
            left.push_back(h);
    if (left.size() <= 1)
        return left.empty() ? ModelPolynomial{1} : model.factor[left[0]];
    ModelPolynomial product = model.all;
    for (size_t g : without)
        product = modelQuotient(product, model.factor[g], model.k);
    return product;
}

// A probability as the ratio of two whole numbers, not reduced: their
// greatest common divisor would cost more than all the rest at K = 1000.
struct ModelFraction {
    mpz_class num, den;
    mpq_class exact() const
    {
        mpq_class q(num, den);
        q.canonicalize();
        return q;
    }
};

// |x - exact| / exact, as modelRelativeError: below realmin, the gap over
// realmin (both scaled by 2^1022 here, so that nothing rounds but the ratio).
inline double modelFractionGap(const mpq_class &x, const ModelFraction &exact)
{
    mpz_class gap = abs(x.get_num() * exact.den - exact.num * x.get_den()), scaled = exact.num;
    gap <<= 1022;
    scaled <<= 1022;
    const mpz_class scale = x.get_den() * (scaled >= exact.den ? scaled : exact.den);
    const mpf_class ratio = mpf_class(gap, 128) / mpf_class(scale, 128);
    return ratio.get_d();
}

// pi of an item of value g.
inline ModelFraction tiedModelPiOf(const TiedModel &model, const std::vector<TiedValue> &values, size_t g)
{
    const int64_t k = model.k, n = values[g].count, s = std::min(n, k);
    const ModelPolynomial others = modelOthers(model, {g});
    const ModelPolynomial out = modelFactor(model.a[g], model.c[g], n - 1, s - 1, k - 1);
    return {model.a[g] * modelCoefficient(out, others, k - 1), modelCoefficient(model.factor[g], others, k)};
}

inline std::vector<ModelFraction> tiedModelPi(const std::vector<TiedValue> &values, int64_t k)
{
    const TiedModel model = tiedModelOf(values, k);
    std::vector<ModelFraction> pi;
    for (size_t g = 0; g < values.size(); ++g)
        pi.push_back(tiedModelPiOf(model, values, g));
    return pi;
}

// pi_ij of items i of value g and j of value h (i != j; g = h needs two items).
inline ModelFraction tiedModelJointOf(const TiedModel &model, const std::vector<TiedValue> &values, size_t g, size_t h)
{
    const int64_t k = model.k, ng = values[g].count, sg = std::min(ng, k);
    const ModelPolynomial others = g == h ? modelOthers(model, {g}) : modelOthers(model, {g, h});
    ModelPolynomial both, all;
    if (g == h) {
        both = modelFactor(model.a[g], model.c[g], ng - 2, sg - 2, k - 2);
        all = model.factor[g];
    } else {
        const int64_t nh = values[h].count, sh = std::min(nh, k);
        both = modelProduct(modelFactor(model.a[g], model.c[g], ng - 1, sg - 1, k - 2),
                            modelFactor(model.a[h], model.c[h], nh - 1, sh - 1, k - 2), k - 2);
        all = modelProduct(model.factor[g], model.factor[h], k);
    }
    return {model.a[g] * model.a[h] * modelCoefficient(both, others, k - 2), modelCoefficient(all, others, k)};
}
