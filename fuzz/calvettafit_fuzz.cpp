// libFuzzer entry for CalvettaFit: any call the bytes decode to, through
// the stand-in host, then every check the documented behaviour allows.
#include "calvettafit_check.h"
#include "fuzz_call.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCall call = takeCall(data, size);
    if (tooLongToFuzz(call))
        return 0;
    const FuzzResult result = runCall(mexFunction, call);
    checkCalvettaFit(call, result.call);
    // As CalvettaLogLik's, with the bootstrap's 9 bytes an item on top.
    if (static_cast<double>(result.largestAllocation) > 65536 + 64 * inputElements(call))
        fuzzFailure("one allocation of " + std::to_string(result.largestAllocation) + " bytes");
    return 0;
}
