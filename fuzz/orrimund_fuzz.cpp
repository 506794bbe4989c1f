// libFuzzer entry for Orrimund: any call the bytes decode to, through the
// stand-in host, then every check the documented behaviour allows, and the
// same outputs again on several threads.
#include "fuzz_call.h"
#include "fuzz_check.h"
#include "orrimund_check.h"
#include "subset_plan.h"
#include "orrimund_threads_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCall call = takeCall(data, size);
    if (!orrimundCallFits(call))
        return 0;
    const FuzzResult result = runCall(mexFunction, call);
    checkOrrimund(call, result.call);
    if (!result.call.error)
        checkThreadsAgree(call, result.call);
    if (static_cast<double>(result.largestAllocation) > allocationBound(call))
        fuzzFailure("one allocation of " + std::to_string(result.largestAllocation) + " bytes");
    return 0;
}
