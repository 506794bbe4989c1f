// The stand-in host, behind standin_mex.h and standin_host.h: full and sparse
// arrays of every class, scratch accounting with fault injection, errors as an
// exception only the loader catches, recorded warnings, and the host
// differences that reach the modules. (tools/cross_test.sh links it by name.)
#include "standin_host.h"

#include "element_type.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>

struct mxArray_tag {
    mxClassID cls = mxDOUBLE_CLASS;
    size_t elementSize = 8;          // fixed when made, by the host acted as then
    std::vector<int64_t> dims{0, 0};  // at least two
    std::vector<mwSize> dimsView;     // what mxGetDimensions hands out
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
    std::map<void *, size_t> scratch;  // block: its bytes
    std::vector<Message> warnings;
    size_t scratchTaken = 0;
    size_t scratchBytes = 0;       // held now
    size_t scratchTakenBytes = 0;  // taken in all
    size_t scratchPeak = 0;
    int mallocCalls = 0;
    int interruptPolls = 0;
};

CallState *current = nullptr;
int failingMalloc = 0;
int interruptingPoll = 0;
int lastPolls = 0;
size_t arrayLimit = 0;
Host host = Host::matlab;

int64_t product(std::vector<int64_t>::const_iterator from, std::vector<int64_t>::const_iterator to)
{
    int64_t p = 1;
    for (; from != to; ++from)
        p *= *from;
    return p;
}

void setDims(mxArray *a, std::vector<int64_t> dims)
{
    while (dims.size() > 2 && dims.back() == 1)
        dims.pop_back();
    a->dims = std::move(dims);
    a->dimsView.assign(a->dims.begin(), a->dims.end());
}

mxArray *newArray(mxClassID cls, const std::vector<int64_t> &dims, bool complex)
{
    auto *a = new mxArray_tag;
    a->cls = cls;
    a->elementSize = elementSizeOf(cls);
    setDims(a, dims);
    size_t bytes = static_cast<size_t>(product(dims.begin(), dims.end())) * a->elementSize;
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

// Octave's words when an array cannot be allocated; MATLAB documents only
// that the MEX file ends.
void refuseBeyondLimit(int64_t elements, mxClassID cls)
{
    const double bytes = static_cast<double>(elements) * static_cast<double>(elementSizeOf(cls));
    if (current && arrayLimit && bytes > static_cast<double>(arrayLimit))
        throw HostError{{"", "failed to allocate " + std::to_string(static_cast<uint64_t>(bytes)) + " bytes of memory"}};
}

}  // namespace

void actAs(Host h) { host = h; }

size_t elementSizeOf(mxClassID cls)
{
    switch (cls) {
    case mxLOGICAL_CLASS: case mxINT8_CLASS: case mxUINT8_CLASS: return 1;
    case mxCHAR_CLASS: return host == Host::octave ? 1 : 2;
    case mxINT16_CLASS: case mxUINT16_CLASS: return 2;
    case mxSINGLE_CLASS: case mxINT32_CLASS: case mxUINT32_CLASS: return 4;
    case mxDOUBLE_CLASS: case mxINT64_CLASS: case mxUINT64_CLASS: return 8;
    case mxCELL_CLASS: case mxSTRUCT_CLASS: return sizeof(void *);
    default: return 0;
    }
}

Array makeArrayDims(mxClassID cls, const std::vector<int64_t> &dims, bool complex)
{
    std::vector<int64_t> full = dims;
    full.resize(std::max<size_t>(full.size(), 2), dims.empty() ? 0 : 1);
    return Array(newArray(cls, full, complex), deleteArray);
}

std::vector<int64_t> dimensions(const mxArray *a) { return a->dims; }

Array makeSparse(int64_t rows, int64_t cols, int64_t nonzeros)
{
    Array a(newArray(mxDOUBLE_CLASS, {0, 0}, false), deleteArray);
    setDims(a.get(), {rows, cols});
    a->sparse = true;
    a->real.assign(static_cast<size_t>(nonzeros) * 8, 0);
    return a;
}

void failMallocAt(int n) { failingMalloc = n; }

void interruptAtPoll(int n) { interruptingPoll = n; }

int interruptPolls() { return lastPolls; }

namespace {

// POSIX's setenv and unsetenv; Windows (MSVC and MinGW alike) has only
// _putenv_s, where an empty value removes the variable.
void setThreadVariable(const char *value)
{
#if defined(_WIN32)
    _putenv_s("OMP_NUM_THREADS", value ? value : "");
#else
    if (value)
        setenv("OMP_NUM_THREADS", value, 1);
    else
        unsetenv("OMP_NUM_THREADS");
#endif
}

}  // namespace

ThreadSetting::ThreadSetting(const char *value)
{
    if (const char *old = std::getenv("OMP_NUM_THREADS"))
        saved_ = old;
    setThreadVariable(value);
}

ThreadSetting::~ThreadSetting()
{
    setThreadVariable(saved_ ? saved_->c_str() : nullptr);
}

void limitArrayBytes(size_t bytes) { arrayLimit = bytes; }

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
    lastPolls = state.interruptPolls;
    result.warnings = state.warnings;
    result.scratchHeld = state.scratch.size();
    result.scratchTaken = state.scratchTaken;
    result.scratchBytes = state.scratchTakenBytes;
    result.scratchPeak = state.scratchPeak;
    for (const auto &block : state.scratch)
        std::free(block.first);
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

// As both hosts: rows are the first dimension, columns all the others.
size_t mxGetM(const mxArray *a) { return static_cast<size_t>(a->dims[0]); }
size_t mxGetN(const mxArray *a) { return static_cast<size_t>(standin::product(a->dims.begin() + 1, a->dims.end())); }
size_t mxGetNumberOfElements(const mxArray *a)
{
    return static_cast<size_t>(standin::product(a->dims.begin(), a->dims.end()));
}
mwSize mxGetNumberOfDimensions(const mxArray *a) { return static_cast<mwSize>(a->dims.size()); }
const mwSize *mxGetDimensions(const mxArray *a) { return a->dimsView.data(); }
size_t mxGetElementSize(const mxArray *a) { return a->elementSize; }
mxClassID mxGetClassID(const mxArray *a) { return a->cls; }
void *mxGetData(const mxArray *a) { return const_cast<unsigned char *>(a->real.data()); }
double *mxGetPr(const mxArray *a) { return static_cast<double *>(mxGetData(a)); }
void *mxGetImagData(const mxArray *a)
{
    return a->imag.empty() ? nullptr : const_cast<unsigned char *>(a->imag.data());
}

double mxGetScalar(const mxArray *a)
{
    double value = 0.0;
    if (!a->real.empty())
        visitElementType(a, [&](auto type) {
            using T = typename decltype(type)::type;
            T first;
            std::memcpy(&first, a->real.data(), sizeof first);
            value = static_cast<double>(first);
        });
    return value;
}

bool mxIsNumeric(const mxArray *a) { return a->cls >= mxDOUBLE_CLASS && a->cls <= mxUINT64_CLASS; }
bool mxIsChar(const mxArray *a) { return a->cls == mxCHAR_CLASS; }
bool mxIsLogical(const mxArray *a) { return a->cls == mxLOGICAL_CLASS; }
bool mxIsDouble(const mxArray *a) { return a->cls == mxDOUBLE_CLASS; }
bool mxIsComplex(const mxArray *a) { return !a->imag.empty(); }
bool mxIsSparse(const mxArray *a) { return a->sparse; }

int64_t standinElementLimit()
{
    return standin::host == standin::Host::matlab ? INT32_MAX : INT64_MAX;
}

// MATLAB's 32-bit interface cannot make more than 2^31 - 1 elements: the
// call ends there.
mxArray *mxCreateNumericMatrix_700(mwSize m, mwSize n, mxClassID c, mxComplexity f)
{
    if (int64_t{m} * n > standinElementLimit())
        throw standin::HostError{{"", "array of more elements than the host's 32-bit interface holds"}};
    standin::refuseBeyondLimit(int64_t{m} * n, c);
    return standin::hostCreated(standin::newArray(c, {m, n}, f == mxCOMPLEX));
}

// Garbage, as a real host may leave it, so that an element left unwritten shows.
mxArray *mxCreateUninitNumericMatrix(size_t m, size_t n, mxClassID c, mxComplexity f)
{
    mxArray *a = mxCreateNumericMatrix_700(static_cast<mwSize>(m), static_cast<mwSize>(n), c, f);
    for (size_t i = 0; i < a->real.size(); ++i)
        a->real[i] = static_cast<unsigned char>(i * 131 + 0x5D);
    a->imag.assign(a->imag.size(), 0xA7);
    return a;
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

// Neither host touches the data: a shape claiming more elements than it holds
// is the caller's fault, as on the real hosts.
int mxSetDimensions_700(mxArray *a, const mwSize *dims, mwSize count)
{
    std::vector<int64_t> shape(dims, dims + count);
    shape.resize(std::max<size_t>(shape.size(), 2), 1);
    standin::setDims(a, shape);
    return 0;
}

// Raised from the interruptAtPoll-th poll of a call on, as a host's flag
// stays raised once Ctrl-C set it.
bool standinInterruptPending()
{
    if (!current)
        return false;
    ++current->interruptPolls;
    return standin::interruptingPoll > 0 && current->interruptPolls >= standin::interruptingPoll;
}

void *mxMalloc(size_t bytes)
{
    if (!current)
        return std::malloc(bytes ? bytes : 1);  // outside a call (benchmarks): unaccounted
    if (++current->mallocCalls == standin::failingMalloc)
        return nullptr;
    void *p = std::malloc(bytes ? bytes : 1);
    current->scratch[p] = bytes;
    ++current->scratchTaken;
    current->scratchBytes += bytes;
    current->scratchTakenBytes += bytes;
    current->scratchPeak = std::max(current->scratchPeak, current->scratchBytes);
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
    const auto block = current->scratch.find(p);
    if (block == current->scratch.end())
        std::abort();  // not ours to free: a double free or a foreign pointer
    current->scratchBytes -= block->second;
    current->scratch.erase(block);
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
