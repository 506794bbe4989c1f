// libFuzzer entry for CalvettaSample: any call the bytes decode to, through
// the stand-in host, then every check the documented behaviour allows.
#include "calvettasample_check.h"
#include "fuzz_call.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCall call = samplerCall(takeCall(data, size));
    if (tooLong(call))
        return 0;
    const FuzzResult result = runCall(mexFunction, call);
    checkCalvettaSample(call, result.call);
    // The sites, the classes and the cell index grow with the items, about
    // 130 bytes an item at most, never with sweeps.
    if (static_cast<double>(result.largestAllocation) > 65536 + 64 * inputElements(call))
        fuzzFailure("one allocation of " + std::to_string(result.largestAllocation) + " bytes");
    return 0;
}
