// libFuzzer entry for CalvettaLogLik: any call the bytes decode to, through
// the stand-in host, then every check the documented behaviour allows.
#include "calvettaloglik_check.h"
#include "field_threads_check.h"
#include "fuzz_call.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCall call = takeCall(data, size);
    const FuzzResult result = runCall(mexFunction, call);
    checkCalvettaLogLik(call, result.call);
    checkFieldThreads(mexFunction, 3, call, result.call);
    // The codes (at most 8 bytes an item), the cell index (at most 32) and
    // the conversions all grow with the items, never more than the inputs'
    // elements.
    if (static_cast<double>(result.largestAllocation) > 65536 + 64 * inputElements(call))
        fuzzFailure("one allocation of " + std::to_string(result.largestAllocation) + " bytes");
    return 0;
}
