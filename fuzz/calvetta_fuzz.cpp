// libFuzzer entry for Calvetta: any call the bytes decode to, through the
// stand-in host, then every check the documented behaviour allows.
#include "calvetta_check.h"
#include "field_threads_check.h"
#include "fuzz_call.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCall call = takeCall(data, size);
    const FuzzResult result = runCall(mexFunction, call);
    checkCalvetta(call, result.call);
    checkFieldThreads(mexFunction, 2, call, result.call);
    // P (8 bytes an item), the cell index (at most 24) and the conversions
    // all grow with the items, and there are never more items than input
    // elements.
    if (static_cast<double>(result.largestAllocation) > 65536 + 64 * inputElements(call))
        fuzzFailure("one allocation of " + std::to_string(result.largestAllocation) + " bytes");
    return 0;
}
