// Row products on an extended scale. Every factor is split into a mantissa in
// [0.5, 1) and a power of two: the mantissas are multiplied in item order, so
// each rounding is the one of the plain product wherever that stays normal,
// and the powers, being exact integers, are summed per row from its own items
// only: the exponents of all 1 - p(j) once, plus each held item's difference.
// A running mantissa that falls below 2^-256 is lifted by 2^256 every 256
// items, so it never underflows. A row costs one pass over the d items; rows
// go sixteen at a time, each lane reading its own factor from a d x 16 table
// that holds 1 - p(j) everywhere but where the lane's row holds item j.
#include "subset_probabilities.h"

#include "element_type.h"
#include "host_scratch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

const int64_t renormaliseEvery = 256;
const double liftBelow = 0x1p-256;
const double lift = 0x1p256;

// Per-item factors, all in one scratch block.
struct ItemFactors {
    int64_t items;
    int lanes;
    double *laneFactors;    // items x lanes: the factor each lane multiplies by
    double *inMantissa;     // mantissa of p(j)
    double *outMantissa;    // mantissa of 1 - p(j)
    int32_t *exponentGain;  // exponent of p(j) minus that of 1 - p(j)
    uint16_t *held;         // bit r: row r of the current group holds item j
    int64_t *touched;       // the items the current group holds
    int64_t touchedCount;
    int64_t outExponent;    // exponents of every 1 - p(j), summed
};

// The extended range of the rows so far: binary exponents of the nonzero
// finite products.
struct ProductRange {
    int64_t lowest = INT64_MAX;
    int64_t highest = INT64_MIN;
    bool normal() const { return lowest >= -1022 && highest <= 1023; }
};

ItemFactors takeFactors(int64_t items, int lanes)
{
    ItemFactors f{items, lanes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
    if (items == 0)
        return f;
    const size_t n = static_cast<size_t>(items);
    const size_t bytes = n * (sizeof(double) * (lanes + 2) + sizeof(int64_t) + sizeof(int32_t) + sizeof(uint16_t));
    auto *block = static_cast<char *>(takeScratch(bytes, "Cannot get memory for the probabilities."));
    f.laneFactors = reinterpret_cast<double *>(block);
    f.inMantissa = f.laneFactors + n * lanes;
    f.outMantissa = f.inMantissa + n;
    f.touched = reinterpret_cast<int64_t *>(f.outMantissa + n);
    f.exponentGain = reinterpret_cast<int32_t *>(f.touched + n);
    f.held = reinterpret_cast<uint16_t *>(f.exponentGain + n);
    return f;
}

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
        f.inMantissa[j] = splitFactor(pj, &in);
        f.outMantissa[j] = splitFactor(1.0 - pj, &out);
        f.exponentGain[j] = in - out;
        f.outExponent += out;
        f.held[j] = 0;
        for (int r = 0; r < f.lanes; ++r)
            f.laneFactors[j * f.lanes + r] = f.outMantissa[j];
    }
}

// The 0-based item an entry of S names, or -1: the entry's value as a double
// must equal a whole number 1..d. Integers compare exactly as they are, since
// d is far below 2^53.
template <typename T>
int64_t itemIndex(T value, int64_t items)
{
    if constexpr (std::is_floating_point_v<T>) {
        const double v = value;
        if (!(v >= 1 && v <= static_cast<double>(items)))
            return -1;
        const int64_t whole = static_cast<int64_t>(v);
        return static_cast<double>(whole) == v ? whole - 1 : -1;
    } else if constexpr (std::is_signed_v<T>) {
        return value >= 1 && static_cast<int64_t>(value) <= items ? static_cast<int64_t>(value) - 1 : -1;
    } else {
        return value >= 1 && static_cast<uint64_t>(value) <= static_cast<uint64_t>(items)
                   ? static_cast<int64_t>(value) - 1 : -1;
    }
}

// Each row of the group takes p(j) in its lane for the items it holds (once,
// however often it names one); its exponent counts those items' gains.
template <typename T>
void holdItems(const T *group, int64_t rows, int64_t cols, int count, ItemFactors &f,
               int64_t *exponent)
{
    const int64_t items = f.items;
    const int lanes = f.lanes;
    uint16_t *held = f.held;
    int64_t touched = 0;
    std::fill_n(exponent, count, f.outExponent);
    for (int64_t t = 0; t < cols; ++t) {
        const T *column = group + t * rows;
        for (int r = 0; r < count; ++r) {
            const int64_t j = itemIndex(column[r], items);
            if (j < 0 || (held[j] >> r & 1))
                continue;
            if (!held[j])
                f.touched[touched++] = j;
            held[j] = static_cast<uint16_t>(held[j] | 1u << r);
            f.laneFactors[j * lanes + r] = f.inMantissa[j];
            exponent[r] += f.exponentGain[j];
        }
    }
    f.touchedCount = touched;
}

// Puts the lanes of the items the group held back to 1 - p(j).
void releaseItems(ItemFactors &f)
{
    for (int64_t i = 0; i < f.touchedCount; ++i) {
        const int64_t j = f.touched[i];
        for (unsigned bits = f.held[j], r = 0; bits; bits >>= 1, ++r)
            if (bits & 1)
                f.laneFactors[j * f.lanes + r] = f.outMantissa[j];
        f.held[j] = 0;
    }
    f.touchedCount = 0;
}

// The hot loop: Lanes independent product chains, so the multiplications of
// one item overlap instead of waiting on each other.
template <int Lanes>
void multiplyLanes(const double *factors, int64_t count, double *mantissa)
{
    double m[Lanes];
    for (int r = 0; r < Lanes; ++r)
        m[r] = mantissa[r];
    for (int64_t j = 0; j < count; ++j)
        for (int r = 0; r < Lanes; ++r)
            m[r] *= factors[j * Lanes + r];
    for (int r = 0; r < Lanes; ++r)
        mantissa[r] = m[r];
}

// Lifts small mantissas by an exact power of two. Zeros stay zero.
template <int Lanes>
void renormalise(double *mantissa, int64_t *exponent)
{
    for (int r = 0; r < Lanes; ++r) {
        const bool small = std::fabs(mantissa[r]) < liftBelow;
        mantissa[r] *= small ? lift : 1.0;
        exponent[r] -= small ? renormaliseEvery : 0;
    }
}

template <int Lanes>
void multiplyItems(const ItemFactors &f, double *mantissa, int64_t *exponent)
{
    for (int64_t j = 0; j < f.items; j += renormaliseEvery) {
        const int64_t count = std::min(renormaliseEvery, f.items - j);
        multiplyLanes<Lanes>(f.laneFactors + j * Lanes, count, mantissa);
        renormalise<Lanes>(mantissa, exponent);
    }
}

// x * 2^n, rounded once; exact wherever the result is normal.
double scaleByPowerOfTwo(double x, int64_t n)
{
    if (n >= -1022 && n <= 1023) {
        const uint64_t bits = static_cast<uint64_t>(n + 1023) << 52;
        double power;
        std::memcpy(&power, &bits, sizeof power);
        return x * power;
    }
    const int64_t bound = 4096;  // beyond it every mantissa here gives 0 or Inf
    return std::ldexp(x, static_cast<int>(n < -bound ? -bound : n > bound ? bound : n));
}

// The running mantissas are normal or zero, Inf, NaN: their exponent is in
// their bits.
void noteRange(double mantissa, int64_t exponent, ProductRange &range)
{
    if (mantissa == 0 || !std::isfinite(mantissa))
        return;
    uint64_t bits;
    std::memcpy(&bits, &mantissa, sizeof bits);
    const int64_t e = exponent + static_cast<int64_t>(bits >> 52 & 0x7ff) - 1023;
    range.lowest = std::min(range.lowest, e);
    range.highest = std::max(range.highest, e);
}

// Every row's product times 2^-shift into out, noting the range they span.
template <typename T, int Lanes>
ProductRange rowProducts(const T *s, int64_t rows, int64_t cols, ItemFactors &f, int64_t shift,
                         double *out)
{
    ProductRange range;
    for (int64_t first = 0; first < rows; first += Lanes) {
        const int count = static_cast<int>(std::min<int64_t>(Lanes, rows - first));
        double mantissa[Lanes];
        int64_t exponent[Lanes];
        std::fill_n(mantissa, Lanes, 1.0);
        holdItems(s + first, rows, cols, count, f, exponent);
        multiplyItems<Lanes>(f, mantissa, exponent);
        releaseItems(f);
        for (int r = 0; r < count; ++r) {
            out[first + r] = scaleByPowerOfTwo(mantissa[r], exponent[r] - shift);
            noteRange(mantissa[r], exponent[r], range);
        }
    }
    return range;
}

// The plain scale where every product (53-bit roundings, exponent unbounded)
// is a normal double: then out is that product, and the plain one too
// wherever no partial product left the normal range. Otherwise a second pass
// on the scale of the largest product, where the others are small but no
// longer lost.
template <typename T, int Lanes>
void scaledProducts(const T *s, int64_t rows, int64_t cols, ItemFactors &f, double *out)
{
    const ProductRange range = rowProducts<T, Lanes>(s, rows, cols, f, 0, out);
    if (!range.normal())
        rowProducts<T, Lanes>(s, rows, cols, f, range.highest, out);
}

void normalise(double *values, int64_t rows)
{
    double total = 0;
    for (int64_t i = 0; i < rows; ++i)
        total += values[i];
    for (int64_t i = 0; i < rows; ++i)
        values[i] /= total;
}

// Sixteen lanes pay off from sixteen rows on; fewer rows would only make
// the table sixteen times larger.
const int wideLanes = 16;

template <typename T>
void columnFromRows(const T *s, int64_t rows, int64_t cols, ItemFactors &f, double *out)
{
    if (f.lanes == wideLanes)
        scaledProducts<T, wideLanes>(s, rows, cols, f, out);
    else
        scaledProducts<T, 1>(s, rows, cols, f, out);
    normalise(out, rows);
}

int lanesFor(int64_t rows) { return rows >= wideLanes ? wideLanes : 1; }

ItemFactors factorsOf(const mxArray *p, int64_t items, int lanes)
{
    ItemFactors f = takeFactors(items, lanes);
    visitElementType(p, [&](auto type) {
        fillFactors(static_cast<const typename decltype(type)::type *>(mxGetData(p)), f);
    });
    return f;
}

void columnFromArray(const mxArray *s, ItemFactors &f, double *out)
{
    const int64_t rows = static_cast<int64_t>(mxGetM(s));
    const int64_t cols = static_cast<int64_t>(mxGetN(s));
    visitElementType(s, [&](auto type) {
        columnFromRows(static_cast<const typename decltype(type)::type *>(mxGetData(s)), rows, cols, f, out);
    });
}

int64_t itemCount(const mxArray *p)
{
    return mxGetN(p) >= 1 ? static_cast<int64_t>(mxGetM(p)) : 0;
}

}  // namespace

mxArray *subsetProbabilities(const mxArray *s, const mxArray *p)
{
    const int64_t rows = static_cast<int64_t>(mxGetM(s));
    mxArray *column = mxCreateDoubleMatrix_700(static_cast<mwSize>(rows), 1, mxREAL);
    if (rows == 0)
        return column;
    ItemFactors f = factorsOf(p, itemCount(p), lanesFor(rows));
    columnFromArray(s, f, mxGetPr(column));
    if (f.laneFactors)
        mxFree(f.laneFactors);
    return column;
}
