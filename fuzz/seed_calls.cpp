/*
 * Turns calls written as shapes and plain doubles into the descriptions that seeds hold. The shape
 * helpers choose a kind and dimensions, full picks an encoding for each listed value, and the
 * other array helpers build on its result, some setting further fields. call then joins the
 * finished arrays with the host, the output count and the failure setting.
 */
#include "seed_calls.h"

#include "edge_values.h"

#include <cmath>
#include <cstring>

namespace {

// Negative zero is turned away because an integer code would lose its sign; NaN fails the
// comparison with its own floor.
bool whole(double v, double low, double high)
{
    return v == std::floor(v) && v >= low && v <= high && !(v == 0 && std::signbit(v));
}

uint64_t rawBits(mxClassID cls, double v)
{
    uint64_t bits = 0;
    if (cls == mxDOUBLE_CLASS) {
        std::memcpy(&bits, &v, sizeof v);
    } else if (cls == mxSINGLE_CLASS) {
        // A float's 4 bytes pass through a 32-bit integer, so the upper half of the result is
        // zero.
        const float f = static_cast<float>(v);
        uint32_t low;
        std::memcpy(&low, &f, sizeof low);
        bits = low;
    } else {
        // A negative double has no defined conversion to an unsigned type, so it goes through
        // int64_t: -3 becomes 0xFFFFFFFFFFFFFFFD, whose low bytes are also -3 in narrower signed
        // classes.
        bits = v < 0 ? static_cast<uint64_t>(static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
    }
    return bits;
}

// The shortest value kind that stores v in an array of cls.
ValueDescription valueFor(mxClassID cls, double v)
{
    // Codes 0 to 11 stand for -2 to 9, so 5 is stored as 7.
    if (whole(v, -2, 9))
        return {ValueKind::small, static_cast<uint64_t>(v + 2)};
    if (whole(v, 0, 255))
        return {ValueKind::byte, static_cast<uint64_t>(v)};
    return {ValueKind::raw, rawBits(cls, v)};
}

}  // namespace

Shape scalar() { return {ShapeKind::scalar, {1, 1}}; }
Shape row(int64_t n) { return {n <= 32 ? ShapeKind::row : ShapeKind::longRow, {1, n}}; }
Shape column(int64_t n) { return {n <= 32 ? ShapeKind::column : ShapeKind::longColumn, {n, 1}}; }
Shape matrix(int64_t rows, int64_t cols) { return {ShapeKind::matrix, {rows, cols}}; }
Shape emptyWide(int64_t rows, int64_t cols) { return {ShapeKind::emptyWide, {rows, cols}}; }
Shape nd(std::vector<int64_t> dims) { return {ShapeKind::nd, std::move(dims)}; }

ArrayDescription full(mxClassID cls, const Shape &shape, const std::vector<double> &values, Fill fill)
{
    ArrayDescription a;
    a.cls = cls;
    a.fill = fill;
    a.shape = shape.kind;
    a.dims = shape.dims;
    for (double v : values)
        a.values.push_back(valueFor(cls, v));
    return a;
}

ArrayDescription doubles(const Shape &shape, const std::vector<double> &values, Fill fill)
{
    return full(mxDOUBLE_CLASS, shape, values, fill);
}

ArrayDescription scalarValue(double value) { return doubles(scalar(), {value}); }

ArrayDescription text(const std::string &s)
{
    return full(mxCHAR_CLASS, row(static_cast<int64_t>(s.size())), std::vector<double>(s.begin(), s.end()));
}

// An edge the table lacks is given an index past it: the seed then fails its
// round trip, named.
ArrayDescription withImaginary(ArrayDescription a, double edge)
{
    a.complex = true;
    a.imaginary = 0;
    // A NaN edge equals no entry, itself included, so it also ends past the table.
    while (a.imaginary < edgeValueCount() && !(edgeValue(a.imaginary) == edge))
        ++a.imaginary;
    return a;
}

ArrayDescription sparse(int64_t rows, int64_t cols, int64_t nonzeros, const std::vector<double> &values)
{
    ArrayDescription a = doubles({ShapeKind::sparse, {rows, cols}}, values);
    a.nonzeros = nonzeros;
    return a;
}

CallDescription call(int outputCount, std::vector<ArrayDescription> inputs, int failingMalloc, standin::Host host)
{
    return {host, outputCount, failingMalloc, std::move(inputs)};
}

std::vector<Seed> joined(std::vector<Seed> first, const std::vector<Seed> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
