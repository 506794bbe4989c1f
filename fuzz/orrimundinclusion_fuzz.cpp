// libFuzzer entry for OrrimundInclusion: any call the bytes decode to, then
// a documented error or pi (and pi_ij) as the exact design has them.
#include "design_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const DesignCall call = takeDesignCall(data, size);
    const std::vector<standin::Array> outputs = runDesignCall(call);
    if (outputs.empty())
        return 0;
    const std::vector<double> pi = standin::values<double>(outputs[0]);
    if (call.outputCount < 2) {
        checkInclusion(call.p, call.k, pi, nullptr);
        return 0;
    }
    const std::vector<double> pikl = standin::values<double>(outputs[1]);
    checkInclusion(call.p, call.k, pi, &pikl);
    return 0;
}
