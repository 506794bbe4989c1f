// libFuzzer entry for OrrimundCount: any call the bytes decode to, then its
// help's checks in order, or C(N, K) in N's class, K rounded as Orrimund
// rounds it, against the harness's own exact count.
#include "count_model.h"
#include "fuzz_call.h"
#include "fuzz_check.h"
#include "table_messages.h"

#include <cmath>

namespace {

using standin::Message;

std::optional<Message> argumentError(const FuzzCall &call)
{
    if (const auto error = countCallError(call))
        return error;
    const mxArray *k = call.inputs[1].get();
    if (!mxIsDouble(k) || mxGetNumberOfElements(k) != 1)
        return tableMessage(Msg::kScalar);
    return std::nullopt;
}

// floor(K + 0.5), its value the host's scalar; none (a count of 0) outside
// 1..2^31 - 1.
uint64_t roundedK(const mxArray *k)
{
    const double r = std::floor(mxGetScalar(k) + 0.5);
    return r >= 1 && r <= 2147483647.0 ? static_cast<uint64_t>(r) : 0;
}

void checkCount(const FuzzCall &call, const standin::CallResult &result)
{
    if (const auto error = argumentError(call))
        return require(expectError(result, *error));
    const CountedClass c = *countedClass(call.inputs[0].get());
    const uint64_t k = roundedK(call.inputs[1].get());
    uint64_t want = 0;
    if (k > 0 && !exactCount(c.n, k, c.limit, &want))
        return require(expectError(result, countPastMessage(c)));
    require(!result.error, "a count the model makes refused");
    const mxArray *out = result.outputs[0].get();
    require(mxGetClassID(out) == c.cls && mxGetNumberOfElements(out) == 1, "the count not one value of N's class");
    require(countIn(out, 0) == want, "a count other than the exact C(N, K)");
    require(result.scratchHeld == 0, "scratch held after a count");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCall call = takeCall(data, size);
    checkCount(call, runCall(mexFunction, call).call);
    return 0;
}
