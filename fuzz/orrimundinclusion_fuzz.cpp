// libFuzzer entry for OrrimundInclusion: any call the bytes decode to, then
// a documented error or pi (and pi_ij) as the exact design has them.
#include "design_call.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const DesignCall call = takeDesignCall(data, size);
    const standin::CallResult result = standin::call(mexFunction, call.outputCount, call.inputs);
    if (result.error) {
        require(documentedError(result), "a documented error");
        return 0;
    }
    require(result.scratchHeld == 0, "a successful call gives back its scratch");
    const std::vector<double> pi = standin::values<double>(result.outputs[0]);
    if (call.outputCount < 2) {
        checkInclusion(call.p, call.k, pi, nullptr);
        return 0;
    }
    const std::vector<double> pikl = standin::values<double>(result.outputs[1]);
    checkInclusion(call.p, call.k, pi, &pikl);
    return 0;
}
