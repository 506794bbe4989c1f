// libFuzzer entry for OrrimundWorking: any call the bytes decode to, then a
// documented error or a p whose exact design has the targets of pik.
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
    checkWorking(call.p, call.k, standin::values<double>(result.outputs[0]));
    return 0;
}
