// libFuzzer entry for OrrimundRows: any call of Orrimund's form the bytes
// decode to, cut into slices where its bytes say, each checked against the
// whole call; where that is too large to make, short slices against exact
// rows, in builds with GMP (FUZZ_EXACT).
#include "fuzz_call.h"
#include "subset_plan.h"
#include "orrimundrows_check.h"
#include "orrimundrows_far_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCall call = takeCall(data, size);
    if (call.inputs.size() != 3 || call.outputCount > 2 || !orrimundCallFits(call))
        return 0;
    uint64_t cuts = 0x9e3779b97f4a7c15u;
    for (size_t i = 0; i < size; ++i)
        cuts = (cuts ^ data[i]) * 0x100000001b3u;
    if (!argumentError(call) && guardRefuses(planDriver(call))) {
#if defined(FUZZ_EXACT)
        checkFarRows(call, cuts);
#endif
        return 0;
    }
    checkRowsAgainstWhole(call, cuts);
    return 0;
}
