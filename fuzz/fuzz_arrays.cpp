#include "fuzz_arrays.h"

#include "edge_values.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const mxClassID otherClasses[] = {
    mxSINGLE_CLASS, mxINT8_CLASS, mxUINT8_CLASS, mxINT16_CLASS, mxUINT16_CLASS, mxINT32_CLASS,
    mxUINT32_CLASS, mxINT64_CLASS, mxUINT64_CLASS, mxCHAR_CLASS, mxLOGICAL_CLASS, mxCELL_CLASS,
    mxSTRUCT_CLASS, mxFUNCTION_CLASS, mxUNKNOWN_CLASS, mxDOUBLE_CLASS,
};

// Sides far beyond any array that could hold data; paired with a zero side
// (or sparse storage) they cost nothing.
const int64_t hugeSides[] = {
    0, 1, 2, 7, 50000, 65536, 1000000, INT32_MAX, int64_t{1} << 31, (int64_t{1} << 32) + 3,
    3000000000, int64_t{1} << 40,
};

mxClassID takeClass(FuzzBytes &in)
{
    const uint8_t b = takeByte(in);
    return b < 128 ? mxDOUBLE_CLASS : otherClasses[b % 16];
}

struct Shape {
    int64_t rows;
    int64_t cols;
};

int64_t takeHugeSide(FuzzBytes &in) { return hugeSides[takeByte(in) % 12]; }

Shape takeShape(FuzzBytes &in)
{
    const uint8_t kind = takeByte(in) % 8;
    switch (kind) {
    case 1: return {1, takeByte(in) % 33};
    case 2: return {takeByte(in) % 33, 1};
    case 3: { const int64_t r = takeByte(in) % 6; return {r, takeByte(in) % 6}; }
    case 4: return {1, takeU16(in) % 4097};
    case 5: return {takeU16(in) % 4097, 1};
    case 6: return takeByte(in) & 1 ? Shape{0, takeHugeSide(in)} : Shape{takeHugeSide(in), 0};
    default: return {1, 1};
    }
}

// One side huge, the other small: the element count stays within 64 bits.
Shape takeSparseShape(FuzzBytes &in)
{
    const int64_t huge = takeHugeSide(in), small = takeByte(in) % 9;
    return takeByte(in) & 1 ? Shape{huge, small} : Shape{small, huge};
}

double takeValue(FuzzBytes &in, uint64_t *raw, bool *isRaw)
{
    const uint8_t b = takeByte(in);
    *isRaw = false;
    if (b < 96)
        return static_cast<int>(b % 12) - 2;  // colors and items around their ranges
    if (b < 128)
        return takeByte(in);
    if (b < 232)
        return edgeValue(b - 128);
    *isRaw = true;
    *raw = takeU64(in);
    double v;
    std::memcpy(&v, raw, sizeof v);
    return v;
}

// As the host's conversion would store it: rounded and saturated, NaN as 0.
template <typename T>
T saturated(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::round(v);
    if (r <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

template <typename T>
void storeInteger(unsigned char *at, double v, uint64_t raw, bool isRaw)
{
    const T value = isRaw ? static_cast<T>(raw) : saturated<T>(v);
    std::memcpy(at, &value, sizeof value);
}

void storeSingle(unsigned char *at, double v, uint64_t raw, bool isRaw)
{
    float f;
    if (isRaw) {
        const uint32_t bits = static_cast<uint32_t>(raw);
        std::memcpy(&f, &bits, sizeof f);
    } else {
        const bool beyond = std::isfinite(v) && std::fabs(v) > FLT_MAX;
        f = beyond ? (v > 0 ? INFINITY : -INFINITY) : static_cast<float>(v);
    }
    std::memcpy(at, &f, sizeof f);
}

void storeValue(mxClassID cls, unsigned char *at, double v, uint64_t raw, bool isRaw)
{
    switch (cls) {
    case mxDOUBLE_CLASS: std::memcpy(at, &v, sizeof v); break;
    case mxSINGLE_CLASS: storeSingle(at, v, raw, isRaw); break;
    case mxINT8_CLASS: storeInteger<int8_t>(at, v, raw, isRaw); break;
    case mxUINT8_CLASS: storeInteger<uint8_t>(at, v, raw, isRaw); break;
    case mxINT16_CLASS: storeInteger<int16_t>(at, v, raw, isRaw); break;
    case mxUINT16_CLASS: case mxCHAR_CLASS: storeInteger<uint16_t>(at, v, raw, isRaw); break;
    case mxINT32_CLASS: storeInteger<int32_t>(at, v, raw, isRaw); break;
    case mxUINT32_CLASS: storeInteger<uint32_t>(at, v, raw, isRaw); break;
    case mxINT64_CLASS: storeInteger<int64_t>(at, v, raw, isRaw); break;
    case mxUINT64_CLASS: storeInteger<uint64_t>(at, v, raw, isRaw); break;
    case mxLOGICAL_CLASS: *at = v != 0 && !std::isnan(v); break;
    default: break;  // cells, structs and the rest hold no values of ours
    }
}

// Elements past the explicit ones follow a pattern: item and cell numbers
// 1, 2, 3, ..., a repeat of the explicit values, colors -1..7, or halves.
double patternValue(uint8_t mode, size_t i, const double *explicitValues, size_t explicitCount)
{
    switch (mode) {
    case 0: return static_cast<double>(i + 1);
    case 1: return explicitCount ? explicitValues[i % explicitCount] : 0.0;
    case 2: return static_cast<double>(i % 9) - 1;
    default: return 0.5;
    }
}

void fillValues(FuzzBytes &in, mxClassID cls, unsigned char *data, size_t count, uint8_t mode)
{
    const size_t width = standin::elementSizeOf(cls);
    const size_t explicitCount = std::min<size_t>(count, takeByte(in) % 33);
    double explicitValues[32];
    for (size_t i = 0; i < explicitCount; ++i) {
        uint64_t raw = 0;
        bool isRaw = false;
        explicitValues[i] = takeValue(in, &raw, &isRaw);
        storeValue(cls, data + i * width, explicitValues[i], raw, isRaw);
    }
    for (size_t i = explicitCount; i < count; ++i)
        storeValue(cls, data + i * width, patternValue(mode, i, explicitValues, explicitCount), 0, false);
}

void fillImaginary(FuzzBytes &in, const standin::Array &a)
{
    double *imag = standin::imagData(a);
    const double v = edgeValue(takeByte(in));
    for (size_t i = 0; i < mxGetNumberOfElements(a.get()) && imag; ++i)
        std::memcpy(reinterpret_cast<unsigned char *>(imag) + i * mxGetElementSize(a.get()), &v,
                    std::min(sizeof v, mxGetElementSize(a.get())));
}

standin::Array takeSparse(FuzzBytes &in, uint8_t mode)
{
    const Shape shape = takeSparseShape(in);
    const int64_t nonzeros = std::min<int64_t>(takeByte(in) % 5, shape.rows * shape.cols);
    standin::Array a = standin::makeSparse(shape.rows, shape.cols, nonzeros);
    fillValues(in, mxDOUBLE_CLASS, static_cast<unsigned char *>(mxGetData(a.get())),
               static_cast<size_t>(nonzeros), mode);
    return a;
}

}  // namespace

bool isNumericClass(mxClassID cls) { return cls >= mxDOUBLE_CLASS && cls <= mxUINT64_CLASS; }

standin::Array takeArray(FuzzBytes &in)
{
    const mxClassID cls = takeClass(in);
    const uint8_t flags = takeByte(in);
    const uint8_t mode = flags >> 6;
    if ((flags >> 3 & 7) == 1)
        return takeSparse(in, mode);
    const bool complex = (flags & 7) == 1;
    const Shape shape = takeShape(in);
    standin::Array a = standin::makeArray(cls, shape.rows, shape.cols, complex);
    fillValues(in, cls, static_cast<unsigned char *>(mxGetData(a.get())), mxGetNumberOfElements(a.get()), mode);
    if (complex)
        fillImaginary(in, a);
    return a;
}

double elementAsDouble(const mxArray *a, size_t i)
{
    const unsigned char *at = static_cast<const unsigned char *>(mxGetData(a)) + i * mxGetElementSize(a);
    auto as = [at](auto value) {
        std::memcpy(&value, at, sizeof value);
        return static_cast<double>(value);
    };
    switch (mxGetClassID(a)) {
    case mxDOUBLE_CLASS: return as(double{});
    case mxSINGLE_CLASS: return as(float{});
    case mxINT8_CLASS: return as(int8_t{});
    case mxUINT8_CLASS: case mxLOGICAL_CLASS: return as(uint8_t{});
    case mxINT16_CLASS: return as(int16_t{});
    case mxUINT16_CLASS: case mxCHAR_CLASS: return as(uint16_t{});
    case mxINT32_CLASS: return as(int32_t{});
    case mxUINT32_CLASS: return as(uint32_t{});
    case mxINT64_CLASS: return as(int64_t{});
    case mxUINT64_CLASS: return as(uint64_t{});
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}
