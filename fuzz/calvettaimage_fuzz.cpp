// libFuzzer entry for CalvettaImage: any call the bytes decode to, through
// the stand-in host, then every check the documented behaviour allows.
#include "calvettaimage_check.h"
#include "fuzz_call.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCall call = takeCall(data, size);
    if (tooLargeToFuzz(call))
        return 0;
    const FuzzResult result = runCall(mexFunction, call);
    checkCalvettaImage(call, result.call);
    // The conversions grow with the inputs, the image and its bit a pixel with its pixels.
    if (static_cast<double>(result.largestAllocation) > 65536 + 16 * inputElements(call) + 9 * imagePixels(call))
        fuzzFailure("one allocation of " + std::to_string(result.largestAllocation) + " bytes");
    return 0;
}
