// The stand-in host: full arrays of every class, scratch accounting with fault
// injection, errors as an exception only the loader catches, recorded warnings.
#include "standin.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <set>

struct mxArray_tag {
    mxClassID cls = mxDOUBLE_CLASS;
    int64_t rows = 0;
    int64_t cols = 0;
    bool sparse = false;
    std::vector<unsigned char> real;
    std::vector<unsigned char> imag;  // empty unless complex
};

namespace standin {
namespace {

struct HostError {
    Message message;
};

struct CallState {
    std::vector<mxArray *> created;
    std::set<void *> scratch;
    std::vector<Message> warnings;
    size_t scratchTaken = 0;
    int mallocCalls = 0;
};

CallState *current = nullptr;
int failingMalloc = 0;

mxArray *newArray(mxClassID cls, int64_t rows, int64_t cols, bool complex)
{
    auto *a = new mxArray_tag;
    a->cls = cls;
    a->rows = rows;
    a->cols = cols;
    size_t bytes = static_cast<size_t>(rows * cols) * elementSizeOf(cls);
    a->real.assign(bytes, 0);
    if (complex)
        a->imag.assign(bytes, 0);
    return a;
}

mxArray *hostCreated(mxArray *a)
{
    if (current)
        current->created.push_back(a);
    return a;
}

std::string format(const char *fmt, va_list args)
{
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, fmt, args);
    return buffer;
}

void deleteArray(mxArray *a) { delete a; }

}  // namespace

size_t elementSizeOf(mxClassID cls)
{
    switch (cls) {
    case mxLOGICAL_CLASS: case mxINT8_CLASS: case mxUINT8_CLASS: return 1;
    case mxCHAR_CLASS: case mxINT16_CLASS: case mxUINT16_CLASS: return 2;
    case mxSINGLE_CLASS: case mxINT32_CLASS: case mxUINT32_CLASS: return 4;
    case mxDOUBLE_CLASS: case mxINT64_CLASS: case mxUINT64_CLASS: return 8;
    case mxCELL_CLASS: case mxSTRUCT_CLASS: return sizeof(void *);
    default: return 0;
    }
}

Array makeArray(mxClassID cls, int64_t rows, int64_t cols, bool complex)
{
    return Array(newArray(cls, rows, cols, complex), deleteArray);
}

Array makeSparse(int64_t rows, int64_t cols, int64_t nonzeros)
{
    // Only the stored nonzeros are data, as in a real host.
    Array a = makeArray(mxDOUBLE_CLASS, 0, 0);
    a->rows = rows;
    a->cols = cols;
    a->sparse = true;
    a->real.assign(static_cast<size_t>(nonzeros) * 8, 0);
    return a;
}

Array makeDouble(int64_t rows, int64_t cols, const std::vector<double> &v)
{
    return makeTyped<double>(mxDOUBLE_CLASS, rows, cols, v);
}
Array makeScalar(double value) { return makeDouble(1, 1, {value}); }
Array makeRow(const std::vector<double> &v) { return makeDouble(1, v.size(), v); }
Array makeColumn(const std::vector<double> &v) { return makeDouble(v.size(), 1, v); }

double *imagData(const Array &a)
{
    return a->imag.empty() ? nullptr : reinterpret_cast<double *>(a->imag.data());
}

void failMallocAt(int n) { failingMalloc = n; }

CallResult call(Gateway gateway, int outputCount, const std::vector<Array> &inputs)
{
    CallState state;
    current = &state;
    std::vector<const mxArray *> in;
    for (const Array &a : inputs)
        in.push_back(a.get());
    std::vector<mxArray *> out(std::max(outputCount, 1), nullptr);
    CallResult result;
    try {
        gateway(outputCount, out.data(), static_cast<int>(in.size()), in.data());
    } catch (const HostError &e) {
        result.error = e.message;
    }
    current = nullptr;
    result.warnings = state.warnings;
    result.scratchHeld = state.scratch.size();
    result.scratchTaken = state.scratchTaken;
    for (void *p : state.scratch)
        std::free(p);
    for (mxArray *a : state.created) {
        bool kept = !result.error && std::find(out.begin(), out.end(), a) != out.end();
        if (!kept)
            delete a;
    }
    if (!result.error)
        for (mxArray *a : out)
            result.outputs.push_back(a ? Array(a, deleteArray) : Array());
    return result;
}

}  // namespace standin

using standin::current;

size_t mxGetM(const mxArray *a) { return static_cast<size_t>(a->rows); }
size_t mxGetN(const mxArray *a) { return static_cast<size_t>(a->cols); }
size_t mxGetNumberOfElements(const mxArray *a) { return static_cast<size_t>(a->rows * a->cols); }
size_t mxGetElementSize(const mxArray *a) { return standin::elementSizeOf(a->cls); }
mxClassID mxGetClassID(const mxArray *a) { return a->cls; }
void *mxGetData(const mxArray *a) { return const_cast<unsigned char *>(a->real.data()); }
double *mxGetPr(const mxArray *a) { return static_cast<double *>(mxGetData(a)); }

double mxGetScalar(const mxArray *a)
{
    if (a->real.empty())
        return 0.0;
    const void *p = a->real.data();
    switch (a->cls) {
    case mxDOUBLE_CLASS: return *static_cast<const double *>(p);
    case mxSINGLE_CLASS: return *static_cast<const float *>(p);
    case mxINT8_CLASS: return *static_cast<const int8_t *>(p);
    case mxUINT8_CLASS: case mxLOGICAL_CLASS: return *static_cast<const uint8_t *>(p);
    case mxINT16_CLASS: return *static_cast<const int16_t *>(p);
    case mxUINT16_CLASS: case mxCHAR_CLASS: return *static_cast<const uint16_t *>(p);
    case mxINT32_CLASS: return *static_cast<const int32_t *>(p);
    case mxUINT32_CLASS: return *static_cast<const uint32_t *>(p);
    case mxINT64_CLASS: return static_cast<double>(*static_cast<const int64_t *>(p));
    case mxUINT64_CLASS: return static_cast<double>(*static_cast<const uint64_t *>(p));
    default: return 0.0;
    }
}

bool mxIsNumeric(const mxArray *a) { return a->cls >= mxDOUBLE_CLASS && a->cls <= mxUINT64_CLASS; }
bool mxIsChar(const mxArray *a) { return a->cls == mxCHAR_CLASS; }
bool mxIsLogical(const mxArray *a) { return a->cls == mxLOGICAL_CLASS; }
bool mxIsDouble(const mxArray *a) { return a->cls == mxDOUBLE_CLASS; }
bool mxIsComplex(const mxArray *a) { return !a->imag.empty(); }
bool mxIsSparse(const mxArray *a) { return a->sparse; }

mxArray *mxCreateNumericMatrix_700(mwSize m, mwSize n, mxClassID c, mxComplexity f)
{
    return standin::hostCreated(standin::newArray(c, m, n, f == mxCOMPLEX));
}

mxArray *mxCreateDoubleMatrix_700(mwSize m, mwSize n, mxComplexity f)
{
    return mxCreateNumericMatrix_700(m, n, mxDOUBLE_CLASS, f);
}

mxArray *mxDuplicateArray(const mxArray *a) { return standin::hostCreated(new mxArray_tag(*a)); }

void mxDestroyArray(mxArray *a)
{
    if (current)
        current->created.erase(std::remove(current->created.begin(), current->created.end(), a),
                               current->created.end());
    delete a;
}

void mxSetM_700(mxArray *a, mwSize m) { a->rows = m; }
void mxSetN_700(mxArray *a, mwSize n) { a->cols = n; }

void *mxMalloc(size_t bytes)
{
    if (!current)
        return std::malloc(bytes ? bytes : 1);  // outside a call (benchmarks): unaccounted
    if (++current->mallocCalls == standin::failingMalloc)
        return nullptr;
    void *p = std::malloc(bytes ? bytes : 1);
    current->scratch.insert(p);
    ++current->scratchTaken;
    return p;
}

void mxFree(void *p)
{
    if (!p)
        return;
    if (!current) {
        std::free(p);
        return;
    }
    if (current->scratch.erase(p) != 1)
        std::abort();  // not ours to free: a double free or a foreign pointer
    std::free(p);
}

void mexErrMsgIdAndTxt(const char *id, const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string text = standin::format(fmt, args);
    va_end(args);
    throw standin::HostError{{id, text}};
}

void mexErrMsgTxt(const char *message) { throw standin::HostError{{"", message}}; }

void mexWarnMsgIdAndTxt(const char *id, const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string text = standin::format(fmt, args);
    va_end(args);
    if (current)
        current->warnings.push_back({id, text});
}
