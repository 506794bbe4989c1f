// The stand-in host, behind standin_mex.h and standin_host.h: full and sparse
// arrays of every class, structs and strings, scratch accounting with fault
// injection, errors as an exception only the loader catches, recorded
// warnings, and the host differences that reach the modules.
// (tools/cross_test.sh links it by name.)
#include "standin_host.h"

#include "element_type.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

struct mxArray_tag {
    mxClassID cls = mxDOUBLE_CLASS;
    size_t elementSize = 8;          // fixed when made, by the host acted as then
    std::vector<int64_t> dims{0, 0};  // at least two
    std::vector<mwSize> dimsView;     // what mxGetDimensions hands out
    bool sparse = false;
    std::vector<unsigned char> real;
    std::vector<unsigned char> imag;  // empty unless complex
    // A struct's fields: its names, and the values [element * fields + field]
    // it owns (null where unset); holder is the struct that owns this array.
    std::vector<std::string> fieldNames;
    std::vector<mxArray_tag *> fieldValues;
    mxArray_tag *holder = nullptr;

    mxArray_tag() = default;
    mxArray_tag(const mxArray_tag &a);  // deep: a copy owns copies of the values
    mxArray_tag &operator=(const mxArray_tag &) = delete;
    ~mxArray_tag()
    {
        for (mxArray_tag *value : fieldValues)
            delete value;
    }
};

mxArray_tag::mxArray_tag(const mxArray_tag &a)
    : cls(a.cls), elementSize(a.elementSize), dims(a.dims), dimsView(a.dimsView), sparse(a.sparse), real(a.real),
      imag(a.imag), fieldNames(a.fieldNames), fieldValues(a.fieldValues.size(), nullptr)
{
    for (size_t i = 0; i < fieldValues.size(); ++i)
        if (a.fieldValues[i]) {
            fieldValues[i] = new mxArray_tag(*a.fieldValues[i]);
            fieldValues[i]->holder = this;
        }
}

namespace standin {
namespace {

struct HostError {
    Message message;
};

struct CallState {
    std::vector<mxArray *> created;
    std::map<void *, size_t> scratch;  // block: its bytes
    std::set<void *> texts;            // the blocks of mxArrayToString among them
    std::vector<Message> warnings;
    std::string printed;
    std::vector<std::string> evaluated;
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

// The whole text, however long: Octave does not cut a message short.
std::string format(const char *fmt, va_list args)
{
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(&text[0], text.size() + 1, fmt, again);
    va_end(again);
    return text;
}

void deleteArray(mxArray *a) { delete a; }

// What a real host leaves undefined (reads beyond an array, a struct that
// is not one) ends the test program loudly instead.
[[noreturn]] void misuse(const char *what)
{
    std::fprintf(stderr, "stand-in host: %s\n", what);
    std::abort();
}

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
    result.printed = state.printed;
    result.evaluated = state.evaluated;
    result.scratchHeld = state.scratch.size();
    result.textsHeld = state.texts.size();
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
    if (!a)
        return;
    if (a->holder)  // as MATLAB documents for replacing a field: its slot empties
        std::replace(a->holder->fieldValues.begin(), a->holder->fieldValues.end(), a, static_cast<mxArray *>(nullptr));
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
        standin::misuse("mxFree of a block not taken in this call (a double free or a foreign pointer)");
    current->scratchBytes -= block->second;
    current->scratch.erase(block);
    current->texts.erase(p);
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

// What a gateway prints goes to the call's text, as it would to the host's
// window; the commands it asks the host to run are kept, not run.
int mexPrintf(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string text = standin::format(fmt, args);
    va_end(args);
    if (current)
        current->printed += text;
    return static_cast<int>(text.size());
}

int mexEvalString(const char *command)
{
    if (current)
        current->evaluated.push_back(command);
    return 0;
}

void mexWarnMsgIdAndTxt(const char *id, const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string text = standin::format(fmt, args);
    va_end(args);
    if (current)
        current->warnings.push_back({id, text});
}

// Structs and strings. Verified on Octave 7.3, and as MATLAB documents:
// fields are found by exact, case-sensitive name; an unset field reads as
// null; mxSetField takes the value over, and the struct frees it with
// itself. Octave ignores mxSetField of a field the struct lacks (the value
// stays the call's); it reads beyond the struct for an element index past
// the end, and makes a broken struct from repeated names, which MATLAB
// forbids: the stand-in ends the program on those.
namespace standin {
namespace {

bool validFieldName(const char *name)
{
    if (!name || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    size_t length = 0;
    for (; name[length]; ++length)
        if (!std::isalnum(static_cast<unsigned char>(name[length])) && name[length] != '_')
            return false;
    return length <= 63;  // MATLAB's namelengthmax
}

size_t structElement(const mxArray *a, mwIndex index)
{
    if (a->cls != mxSTRUCT_CLASS)
        misuse("a field of an array that is not a struct");
    if (index < 0 || static_cast<size_t>(index) >= mxGetNumberOfElements(a))
        misuse("a struct element index beyond the struct");
    return static_cast<size_t>(index);
}

// The slot of element index's field name; null where the struct lacks it.
mxArray **fieldSlot(mxArray *a, mwIndex index, const char *name)
{
    const size_t element = structElement(a, index);
    const int field = mxGetFieldNumber(a, name);
    return field < 0 ? nullptr : &a->fieldValues[element * a->fieldNames.size() + static_cast<size_t>(field)];
}

// The call hands an array it made over to a struct: it must be neither an
// input nor another struct's value already (MATLAB forbids setting one
// value twice).
void handOver(mxArray *value, mxArray *holder)
{
    if (value->holder)
        misuse("mxSetField of a value another field already holds");
    if (current) {
        auto made = std::find(current->created.begin(), current->created.end(), value);
        if (made == current->created.end())
            misuse("mxSetField of an array this call did not make");
        current->created.erase(made);
    }
    value->holder = holder;
}

// A value a field let go of goes back to the call, to be reclaimed with
// the rest at its end.
void giveBack(mxArray *value)
{
    value->holder = nullptr;
    if (current)
        current->created.push_back(value);
    else
        delete value;
}

// One character as UTF-8: MATLAB's 2-byte chars are UTF-16 code units
// (a surrogate half stands for itself here), Octave's are bytes as they are.
void appendCharacter(unsigned value, std::string *out)
{
    if (host == Host::octave || value < 0x80) {
        out->push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (value >> 6)));
        out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (value >> 12)));
        out->push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

// Element i of a char array, 1 or 2 bytes as the array was made.
unsigned character(const mxArray *a, size_t i)
{
    if (a->elementSize == 1)
        return a->real[i];
    uint16_t value;
    std::memcpy(&value, &a->real[2 * i], 2);
    return value;
}

void setCharacter(mxArray *a, size_t i, unsigned value)
{
    if (a->elementSize == 1) {
        a->real[i] = static_cast<unsigned char>(value);
        return;
    }
    const uint16_t wide = static_cast<uint16_t>(value);
    std::memcpy(&a->real[2 * i], &wide, 2);
}

}  // namespace
}  // namespace standin

bool mxIsStruct(const mxArray *a) { return a->cls == mxSTRUCT_CLASS; }

mxArray *mxCreateStructMatrix(mwSize m, mwSize n, int fieldCount, const char **names)
{
    if (int64_t{m} * n > standinElementLimit())
        throw standin::HostError{{"", "array of more elements than the host's 32-bit interface holds"}};
    mxArray *a = standin::newArray(mxSTRUCT_CLASS, {m, n}, false);
    a->real.clear();  // a struct's elements are its fields
    for (int f = 0; f < fieldCount; ++f) {
        if (!standin::validFieldName(names[f]))
            standin::misuse("a struct field name that is not a valid identifier");
        if (std::find(a->fieldNames.begin(), a->fieldNames.end(), names[f]) != a->fieldNames.end())
            standin::misuse("a struct field name given twice");
        a->fieldNames.push_back(names[f]);
    }
    a->fieldValues.assign(mxGetNumberOfElements(a) * a->fieldNames.size(), nullptr);
    return standin::hostCreated(a);
}

int mxGetNumberOfFields(const mxArray *a) { return static_cast<int>(a->fieldNames.size()); }

const char *mxGetFieldNameByNumber(const mxArray *a, int field)
{
    return field >= 0 && static_cast<size_t>(field) < a->fieldNames.size() ? a->fieldNames[field].c_str() : nullptr;
}

int mxGetFieldNumber(const mxArray *a, const char *name)
{
    for (size_t f = 0; f < a->fieldNames.size(); ++f)
        if (a->fieldNames[f] == name)
            return static_cast<int>(f);
    return -1;
}

mxArray *mxGetField(const mxArray *a, mwIndex index, const char *name)
{
    mxArray **slot = standin::fieldSlot(const_cast<mxArray *>(a), index, name);
    return slot ? *slot : nullptr;
}

void mxSetField(mxArray *a, mwIndex index, const char *name, mxArray *value)
{
    mxArray **slot = standin::fieldSlot(a, index, name);
    if (!slot)
        return;  // as Octave: nothing set, the value still the call's
    if (value == *slot)
        return;
    if (value)
        standin::handOver(value, a);
    if (*slot)
        standin::giveBack(*slot);
    *slot = value;
}

// A 1 x n row of the string's bytes; the empty string is 0 x 0, on both hosts.
namespace standin {

Array makeChars(int64_t rows, int64_t cols, const std::string &columnOrder)
{
    Array a(newArray(mxCHAR_CLASS, {rows, cols}, false), deleteArray);
    for (size_t i = 0; i < columnOrder.size() && i < mxGetNumberOfElements(a.get()); ++i)
        setCharacter(a.get(), i, static_cast<unsigned char>(columnOrder[i]));
    return a;
}

Array makeString(const std::string &text)
{
    return makeChars(text.empty() ? 0 : 1, static_cast<int64_t>(text.size()), text);
}

std::optional<std::string> textOf(const mxArray *a)
{
    char *text = mxArrayToString(a);
    if (!text)
        return std::nullopt;
    std::string out = text;
    mxFree(text);
    return out;
}

}  // namespace standin

mxArray *mxCreateString(const char *text)
{
    const int64_t length = static_cast<int64_t>(std::strlen(text));
    mxArray *a = standin::newArray(mxCHAR_CLASS, {length ? 1 : 0, length}, false);
    for (int64_t i = 0; i < length; ++i) {
        standin::setCharacter(a, static_cast<size_t>(i), static_cast<unsigned char>(text[i]));
    }
    return standin::hostCreated(a);
}

// The characters in column order, up to the first NUL, in scratch the
// caller gives back with mxFree; null for an array that is not char, or
// where the scratch is refused. Octave 7.3 takes this block outside its
// own accounting and never reclaims it, not even when the call ends in an
// error: the call reports such blocks (CallResult::textsHeld).
char *mxArrayToString(const mxArray *a)
{
    if (a->cls != mxCHAR_CLASS)
        return nullptr;
    std::string text;
    for (size_t i = 0; i < mxGetNumberOfElements(a); ++i) {
        const unsigned value = standin::character(a, i);
        if (value == 0)
            break;
        standin::appendCharacter(value, &text);
    }
    char *out = static_cast<char *>(mxMalloc(text.size() + 1));
    if (out)
        std::memcpy(out, text.c_str(), text.size() + 1);
    if (out && standin::current)
        standin::current->texts.insert(out);
    return out;
}
