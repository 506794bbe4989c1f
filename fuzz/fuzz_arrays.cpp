/*
 * Builds host arrays from their descriptions and reads single elements back as doubles. makeInput
 * creates the array, then fill asks elementAt for each element and converted turns it into the
 * array's class. Raw bits keep their pattern where the class allows, while plain values are
 * rounded and saturated. elementAsDouble goes the other way through the same dispatch on class,
 * and both directions move elements with memcpy rather than through typed pointers.
 */
#include "fuzz_arrays.h"

#include "edge_values.h"
#include "element_type.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// What one element is set to: a value, or raw bits where the description gave them.
struct Element {
    // Where raw is true, value holds the same bits read as a double, which the double and logical
    // paths use.
    double value;
    bool raw;
    uint64_t bits;
};

Element explicitElement(const ValueDescription &v)
{
    switch (v.kind) {
    // Shifted down by two, so that n = 0, 1 and 2 give -2, -1 and 0.
    case ValueKind::small: return {static_cast<double>(v.n) - 2, false, 0};
    case ValueKind::byte: return {static_cast<double>(v.n), false, 0};
    case ValueKind::edge: return {edgeValue(v.n), false, 0};
    default: {
        double value;
        std::memcpy(&value, &v.n, sizeof value);
        return {value, true, v.n};
    }
    }
}

// Past the explicit values, the description's pattern.
Element elementAt(const ArrayDescription &described, size_t i)
{
    const size_t count = described.values.size();
    if (i < count)
        return explicitElement(described.values[i]);
    switch (described.fill) {
    case Fill::count: return {static_cast<double>(i + 1), false, 0};
    // With two values, element 5 takes value 5 % 2 = 1; with none it is 0, which avoids a
    // remainder by zero.
    case Fill::repeat: return count ? explicitElement(described.values[i % count]) : Element{0, false, 0};
    // Runs from -1 to 7 and starts again: element 9 is -1 and element 10 is 0.
    case Fill::colors: return {static_cast<double>(i % 9) - 1, false, 0};
    default: return {0.5, false, 0};
    }
}

// As the host's conversion would store it: rounded and saturated, NaN as 0.
template <typename T>
T saturated(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::round(v);
    // Both ends are handled before the cast, which is undefined for a value out of range. As
    // uint8, 300 gives 255 and -3 gives 0. For int64 the maximum becomes 2^63 as a double, so >=
    // catches 2^63 itself.
    if (r <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

float single(const Element &e)
{
    // Only the low 32 bits are kept, so a description can reach any float pattern, NaN payloads
    // included.
    if (e.raw) {
        const uint32_t bits = static_cast<uint32_t>(e.bits);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // Converting a finite double beyond float's range is undefined in C++, so infinity is chosen
    // by hand: 1e300 becomes INFINITY.
    const bool beyond = std::isfinite(e.value) && std::fabs(e.value) > FLT_MAX;
    return beyond ? (e.value > 0 ? INFINITY : -INFINITY) : static_cast<float>(e.value);
}

template <typename T>
T converted(const Element &e)
{
    if constexpr (std::is_same_v<T, double>)
        return e.value;
    else if constexpr (std::is_same_v<T, float>)
        return single(e);
    else
        return e.raw ? static_cast<T>(e.bits) : saturated<T>(e.value);
}

// Logical holds 0 or 1 whatever the value; every other class goes through
// the one element dispatch (char at the host's width).
template <typename Pick>
void fill(mxClassID cls, size_t width, void *data, size_t count, Pick element)
{
    auto *bytes = static_cast<unsigned char *>(data);
    if (cls == mxLOGICAL_CLASS) {
        // NaN compares unequal to 0 and would be stored as 1 without the second test.
        for (size_t i = 0; i < count; ++i)
            bytes[i] = element(i).value != 0 && !std::isnan(element(i).value);
        return;
    }
    visitElementType(cls, width, [&](auto type) {
        using T = typename decltype(type)::type;
        for (size_t i = 0; i < count; ++i) {
            const T value = converted<T>(element(i));
            std::memcpy(bytes + i * sizeof value, &value, sizeof value);
        }
    });
}

}  // namespace

// Relies on the host's class numbers running without a gap from double to uint64, with logical and
// char below them.
bool isNumericClass(mxClassID cls) { return cls >= mxDOUBLE_CLASS && cls <= mxUINT64_CLASS; }

standin::Array makeInput(const ArrayDescription &described)
{
    auto explicitOrPattern = [&](size_t i) { return elementAt(described, i); };
    if (described.shape == ShapeKind::sparse) {
        standin::Array a = standin::makeSparse(described.dims[0], described.dims[1], described.nonzeros);
        // A sparse input is filled as 8-byte doubles whatever class was described, and only its
        // stored nonzeros get values.
        fill(mxDOUBLE_CLASS, 8, mxGetData(a.get()), static_cast<size_t>(described.nonzeros), explicitOrPattern);
        return a;
    }
    standin::Array a = standin::makeArrayDims(described.cls, described.dims, described.complex);
    const size_t count = mxGetNumberOfElements(a.get()), width = mxGetElementSize(a.get());
    fill(described.cls, width, mxGetData(a.get()), count, explicitOrPattern);
    // The imaginary parts all get the same edge value; only the real parts follow the pattern.
    if (described.complex)
        fill(described.cls, width, mxGetImagData(a.get()), count,
             [&](size_t) { return Element{edgeValue(described.imaginary), false, 0}; });
    return a;
}

double elementAsDouble(const mxArray *a, size_t i)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    visitElementType(a, [&](auto type) {
        typename decltype(type)::type element;
        std::memcpy(&element, static_cast<const unsigned char *>(mxGetData(a)) + i * sizeof element, sizeof element);
        // 64-bit integers past 2^53 round here, so a caller that needs each bit must read the data
        // itself.
        value = static_cast<double>(element);
    });
    return value;
}
