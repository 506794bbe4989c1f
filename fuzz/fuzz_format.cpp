// Each field is exchanged once, in one order, both ways: decoding takes it
// from the FuzzedDataProvider, encoding records the value the call already
// holds. So the format is written here only, for the fuzzer and the seeds.
#include "fuzz_format.h"

#include "edge_values.h"

#include <FuzzedDataProvider.h>

#include <algorithm>

namespace {

struct Fields {
    FuzzedDataProvider *in;     // decoding
    std::vector<uint8_t> *out;  // encoding: bytes in the order they are read
};

// As many bytes as FuzzedDataProvider takes for a number 0..max.
int bytesFor(uint64_t max)
{
    int count = 0;
    while (count < 8 && (max >> (8 * count)) > 0)
        ++count;
    return count;
}

// A number 0..max. The provider reads it from the end of the input, most
// significant byte first: the bytes are recorded in that order.
uint64_t number(Fields &f, uint64_t value, uint64_t max)
{
    if (f.in)
        return f.in->ConsumeIntegralInRange<uint64_t>(0, max);
    for (int i = bytesFor(max) - 1; i >= 0; --i)
        f.out->push_back(static_cast<uint8_t>(value >> (8 * i)));
    return value;
}

bool flag(Fields &f, bool value) { return number(f, value, 1) == 1; }

// One of the table's entries; the table's repeats bias the fuzzer. A value
// the table lacks is encoded as an index past it, which decodes otherwise.
template <typename T, size_t N>
T pick(Fields &f, T value, const T (&table)[N])
{
    const size_t at = static_cast<size_t>(std::find(table, table + N, value) - table);
    const uint64_t chosen = number(f, at, N - 1);
    return chosen < N ? table[chosen] : value;
}

// Biased towards the calls that get past the argument checks; the long
// calls carry the field functions' name/value options.
const int outputCounts[] = {2, 2, 2, 1, 0, 3, 2, 1};
const int inputCounts[] = {3, 3, 3, 3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const int failingMallocs[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};

const mxClassID otherClasses[] = {
    mxSINGLE_CLASS, mxINT8_CLASS, mxUINT8_CLASS, mxINT16_CLASS, mxUINT16_CLASS, mxINT32_CLASS,
    mxUINT32_CLASS, mxINT64_CLASS, mxUINT64_CLASS, mxCHAR_CLASS, mxLOGICAL_CLASS, mxCELL_CLASS,
    mxSTRUCT_CLASS, mxFUNCTION_CLASS, mxUNKNOWN_CLASS, mxDOUBLE_CLASS,
};

const ShapeKind shapeKinds[] = {
    ShapeKind::scalar, ShapeKind::scalar, ShapeKind::row, ShapeKind::column, ShapeKind::matrix,
    ShapeKind::longRow, ShapeKind::longColumn, ShapeKind::emptyWide, ShapeKind::nd,
};

const ValueKind valueKinds[] = {
    ValueKind::small, ValueKind::small, ValueKind::small, ValueKind::byte,
    ValueKind::edge, ValueKind::edge, ValueKind::edge, ValueKind::raw,
};

// Sides far beyond any array that could hold data; paired with a zero side
// (or sparse storage) they cost nothing.
const int64_t hugeSides[] = {
    0, 1, 2, 7, 50000, 65536, 1000000, INT32_MAX, int64_t{1} << 31, (int64_t{1} << 32) + 3,
    3000000000, int64_t{1} << 40,
};

const uint64_t shortSide = 32, longSide = 4096, matrixSide = 5, ndSide = 4, sparseSide = 8;

// Half the arrays are double; the rest any class, double again included.
mxClassID exchangeClass(Fields &f, mxClassID cls)
{
    return flag(f, cls != mxDOUBLE_CLASS) ? pick(f, cls, otherClasses) : mxDOUBLE_CLASS;
}

int64_t side(Fields &f, const ArrayDescription &a, size_t i, uint64_t max)
{
    return static_cast<int64_t>(number(f, i < a.dims.size() ? static_cast<uint64_t>(a.dims[i]) : 0, max));
}

bool hugeSide(int64_t v) { return std::find(std::begin(hugeSides), std::end(hugeSides), v) != std::end(hugeSides); }

// {huge, 0} or {0, huge}.
void exchangeEmptyWide(Fields &f, ArrayDescription &a)
{
    const bool tall = flag(f, a.dims[1] == 0);
    const int64_t huge = pick(f, a.dims[tall ? 0 : 1], hugeSides);
    a.dims = tall ? std::vector<int64_t>{huge, 0} : std::vector<int64_t>{0, huge};
}

// Three to five dimensions; the host drops trailing singletons.
void exchangeNd(Fields &f, ArrayDescription &a)
{
    const size_t count = 3 + number(f, a.dims.size() >= 3 ? a.dims.size() - 3 : 0, 2);
    std::vector<int64_t> dims(count);
    for (size_t i = 0; i < count; ++i)
        dims[i] = side(f, a, i, ndSide);
    a.dims = dims;
}

void exchangeShape(Fields &f, ArrayDescription &a)
{
    switch (a.shape) {
    case ShapeKind::row: a.dims = {1, side(f, a, 1, shortSide)}; break;
    case ShapeKind::column: a.dims = {side(f, a, 0, shortSide), 1}; break;
    case ShapeKind::matrix: {
        const int64_t rows = side(f, a, 0, matrixSide);
        a.dims = {rows, side(f, a, 1, matrixSide)};
        break;
    }
    case ShapeKind::longRow: a.dims = {1, side(f, a, 1, longSide)}; break;
    case ShapeKind::longColumn: a.dims = {side(f, a, 0, longSide), 1}; break;
    case ShapeKind::emptyWide: exchangeEmptyWide(f, a); break;
    case ShapeKind::nd: exchangeNd(f, a); break;
    default: a.dims = {1, 1}; break;
    }
}

int64_t elements(const ArrayDescription &a)
{
    if (a.shape == ShapeKind::sparse)
        return a.nonzeros;
    int64_t count = 1;
    for (int64_t d : a.dims)
        count *= d;
    return count;
}

void exchangeValue(Fields &f, ValueDescription &v)
{
    v.kind = pick(f, v.kind, valueKinds);
    switch (v.kind) {
    case ValueKind::small: v.n = number(f, v.n, 11); break;
    case ValueKind::byte: v.n = number(f, v.n, 255); break;
    case ValueKind::edge: v.n = number(f, v.n, edgeValueCount() - 1); break;
    case ValueKind::raw: v.n = number(f, v.n, UINT64_MAX); break;
    }
}

void exchangeValues(Fields &f, ArrayDescription &a)
{
    const uint64_t wanted = number(f, a.values.size(), 32);
    a.values.resize(static_cast<size_t>(std::min<uint64_t>(wanted, static_cast<uint64_t>(elements(a)))));
    for (ValueDescription &v : a.values)
        exchangeValue(f, v);
}

// A real double matrix, one side huge and the other at most 8, with up to 4
// nonzeros: the element count stays within 64 bits.
void exchangeSparse(Fields &f, ArrayDescription &a)
{
    a.shape = ShapeKind::sparse;
    a.cls = mxDOUBLE_CLASS;
    a.complex = false;
    const bool tall = flag(f, hugeSide(a.dims[0]) && a.dims[1] <= static_cast<int64_t>(sparseSide));
    const int64_t huge = pick(f, a.dims[tall ? 0 : 1], hugeSides);
    const int64_t small = side(f, a, tall ? 1 : 0, sparseSide);
    a.dims = tall ? std::vector<int64_t>{huge, small} : std::vector<int64_t>{small, huge};
    a.nonzeros = std::min<int64_t>(static_cast<int64_t>(number(f, static_cast<uint64_t>(a.nonzeros), 4)), huge * small);
    exchangeValues(f, a);
}

void exchangeArray(Fields &f, ArrayDescription &a)
{
    const bool sparse = number(f, a.shape == ShapeKind::sparse, 7) == 1;
    a.fill = static_cast<Fill>(number(f, static_cast<uint64_t>(a.fill), 3));
    if (sparse)
        return exchangeSparse(f, a);
    a.cls = exchangeClass(f, a.cls);
    a.complex = number(f, a.complex, 7) == 1;
    a.shape = pick(f, a.shape, shapeKinds);
    exchangeShape(f, a);
    exchangeValues(f, a);
    a.imaginary = a.complex ? number(f, a.imaginary, edgeValueCount() - 1) : 0;
}

void exchangeCall(Fields &f, CallDescription &c)
{
    c.host = flag(f, c.host == standin::Host::octave) ? standin::Host::octave : standin::Host::matlab;
    c.outputCount = pick(f, c.outputCount, outputCounts);
    const int inputCount = pick(f, static_cast<int>(c.inputs.size()), inputCounts);
    c.failingMalloc = pick(f, c.failingMalloc, failingMallocs);
    c.inputs.resize(static_cast<size_t>(inputCount));
    for (ArrayDescription &a : c.inputs)
        exchangeArray(f, a);
}

}  // namespace

CallDescription decodeCall(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    Fields f{&in, nullptr};
    CallDescription call;
    exchangeCall(f, call);
    return call;
}

std::vector<uint8_t> encodeCall(const CallDescription &call)
{
    std::vector<uint8_t> bytes;
    Fields f{nullptr, &bytes};
    CallDescription copy = call;
    exchangeCall(f, copy);
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}
