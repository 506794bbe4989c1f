// libFuzzer entry for OrrimundWorking: any call the bytes decode to, then a
// documented error or a p whose exact design has the targets of pik.
#include "design_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const DesignCall call = takeDesignCall(data, size);
    const std::vector<standin::Array> outputs = runDesignCall(call);
    if (!outputs.empty())
        checkWorking(call.p, call.k, standin::values<double>(outputs[0]));
    return 0;
}
