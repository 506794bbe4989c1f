// libFuzzer entry for OrrimundRank: any call the bytes decode to, then its
// help's checks in order, or each row's number in Orrimund's order, in N's
// class, against the harness's own count of the rows before it.
#include "count_model.h"
#include "fuzz_arrays.h"
#include "fuzz_call.h"
#include "fuzz_check.h"
#include "table_messages.h"

#include <cmath>
#include <vector>

namespace {

using standin::Message;

const mxArray *input(const FuzzCall &call, size_t i) { return call.inputs[i].get(); }

std::optional<Message> shapeError(const FuzzCall &call)
{
    if (const auto error = countCallError(call))
        return error;
    const mxArray *n = input(call, 0), *r = input(call, 1);
    if (!isNumericClass(mxGetClassID(r)) || mxIsSparse(r) || mxIsComplex(r) || mxGetNumberOfDimensions(r) != 2)
        return tableMessage(Msg::rClass);
    if (mxGetN(r) == 0)
        return tableMessage(Msg::rNoColumn);
    if (mxGetN(r) > countedClass(n)->n)
        return tableMessage(Msg::rTooManyColumns);
    return std::nullopt;
}

// The values below 2^53 of every class are exact as doubles; a 64-bit one
// past it is read here by its bits.
bool position(const mxArray *r, size_t i, uint64_t n, uint64_t *p)
{
    const mxClassID cls = mxGetClassID(r);
    if (cls == mxUINT64_CLASS || cls == mxINT64_CLASS) {
        const uint64_t bits = static_cast<const uint64_t *>(mxGetData(r))[i];
        if (cls == mxINT64_CLASS && static_cast<int64_t>(bits) < 1)
            return false;
        *p = bits;
        return bits >= 1 && bits <= n;
    }
    const double v = elementAsDouble(r, i);
    if (!(v >= 1 && v < 0x1p64) || std::floor(v) != v)
        return false;
    *p = static_cast<uint64_t>(v);
    return *p <= n;
}

// The rows before positions p (increasing, 1-based) of the k-subsets of
// 1..n: for each place, the subsets that agree before it and hold a smaller
// item there. Walked item by item, so for small n only.
uint64_t rowsBefore(uint64_t n, const std::vector<uint64_t> &p)
{
    const uint64_t k = p.size();
    uint64_t rows = 0, previous = 0, count = 0;
    for (uint64_t t = 0; t < k; ++t) {
        for (uint64_t v = previous + 1; v < p[t]; ++v) {
            exactCount(n - v, k - t - 1, UINT64_MAX, &count);
            rows += count;
        }
        previous = p[t];
    }
    return rows;
}

const uint64_t modelItems = 200;

void checkRank(const FuzzCall &call, const standin::CallResult &result)
{
    if (const auto error = shapeError(call))
        return require(expectError(result, *error));
    const CountedClass c = *countedClass(input(call, 0));
    const mxArray *r = input(call, 1);
    const size_t rows = mxGetM(r), k = mxGetN(r);
    uint64_t total = 0;
    if (!exactCount(c.n, k, c.limit, &total))
        return require(expectError(result, countPastMessage(c)));
    // The row's scratch is taken before any row is read.
    if (call.failingMalloc == 1)
        return require(expectError(result, tableMessage(Msg::noMemory, "Cannot get memory for a row.")));
    std::vector<uint64_t> want(rows);
    for (size_t i = 0; i < rows; ++i) {
        std::vector<uint64_t> p(k);
        for (size_t t = 0; t < k; ++t)
            if (!position(r, i + t * rows, c.n, &p[t]) || (t > 0 && p[t] <= p[t - 1]))
                return require(expectError(result, tableMessage(Msg::rRow)));
        want[i] = c.n <= modelItems ? 1 + rowsBefore(c.n, p) : 0;
    }
    require(!result.error, "ranks the model makes refused");
    const mxArray *out = result.outputs[0].get();
    require(mxGetClassID(out) == c.cls && mxGetM(out) == rows && mxGetN(out) == 1, "ranks not a column of N's class");
    for (size_t i = 0; i < rows; ++i) {
        const uint64_t got = countIn(out, i);
        require(got >= 1 && got <= total, "a rank outside 1..C(N, K)");
        require(c.n > modelItems || got == want[i], "a rank other than the rows before it, plus one");
    }
    require(result.scratchHeld == 0, "scratch held after ranking");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCall call = takeCall(data, size);
    checkRank(call, runCall(mexFunction, call).call);
    return 0;
}
