// libFuzzer entry for OrrimundInclusion: any call the bytes decode to, then
// a documented error or pi (and pi_ij) as the exact design has them. With
// bit 7 of byte 1 the call lists units, the bytes after p's values (unit =
// byte % (d + 1), 0 out of range), and bits 2-3 of byte 0 add an option:
// Given 'working', Given 'inclusion', or an unknown one.
#include "design_call.h"
#include "design_model.h"
#include "fuzz_check.h"

#include <algorithm>
#include <string>

namespace {

struct Listed {
    std::vector<double> units;  // 1-based, as passed
    int option = 0;
};

Listed listedOf(const uint8_t *data, size_t size, const DesignCall &call)
{
    Listed listed;
    listed.option = size > 0 ? (data[0] >> 2) & 3 : 0;
    const size_t first = 2 + call.p.size(), d = call.p.size();
    for (size_t i = first; i < size && listed.units.size() < 12; ++i)
        listed.units.push_back(data[i] % (d + 1));
    return listed;
}

bool documentedError(const standin::CallResult &result)
{
    static const std::string ids[] = {"Korvel:Tessaly:BadNInput",     "Korvel:Tessaly:BadPInput",
                                      "Korvel:Tessaly:BadKInput",     "Korvel:Tessaly:BadUnitsInput",
                                      "Korvel:Tessaly:BadOption",     "Korvel:Tessaly:UnknownOption",
                                      "Korvel:Tessaly:BadOptionValue", "Korvel:Tessaly:NotConverged"};
    return std::find(std::begin(ids), std::end(ids), result.error->id) != std::end(ids);
}

// pi and pi_ij of the listed units as the exact design has them, or, with
// Given 'inclusion', pi at the targets.
void checkListed(const DesignCall &call, const Listed &listed, const std::vector<standin::Array> &outputs)
{
    const std::vector<double> pi = standin::values<double>(outputs[0]);
    const size_t n = listed.units.size();
    require(pi.size() == n, "pi has one value a listed unit");
    if (listed.option == 2)
        return;  // the targets' own check is OrrimundWorking's harness's
    const ModelDesign exact = modelDesign(call.p, call.k);
    const size_t d = call.p.size();
    const double bound = (4.0 * d + 2 * call.k + 8) * 0x1p-52, joint = 2048 * (bound + 0x1p-51);
    for (size_t r = 0; r < n; ++r)
        require(modelRelativeError(pi[r], exact.pi[static_cast<size_t>(listed.units[r]) - 1]) <= bound, "pi within its bound");
    if (outputs.size() < 2)
        return;
    const std::vector<double> pikl = standin::values<double>(outputs[1]);
    require(pikl.size() == n * n, "pi_ij is k x k");
    for (size_t r = 0; r < n; ++r)
        for (size_t s = 0; s < n; ++s) {
            const size_t i = static_cast<size_t>(listed.units[r]) - 1, j = static_cast<size_t>(listed.units[s]) - 1;
            require(modelRelativeError(pikl[r + n * s], exact.pikl[i + d * j]) <= joint, "pi_ij within its bound");
        }
}

int listedCall(const uint8_t *data, size_t size, DesignCall call)
{
    const Listed listed = listedOf(data, size, call);
    call.inputs.push_back(standin::makeRow(listed.units));
    const char *const given[] = {"", "working", "inclusion"};
    if (listed.option == 3) {
        call.inputs.push_back(standin::makeString("Variance"));
        call.inputs.push_back(standin::makeString("syg"));
    } else if (listed.option > 0) {
        call.inputs.push_back(standin::makeString("Given"));
        call.inputs.push_back(standin::makeString(given[listed.option]));
    }
    const standin::CallResult result = standin::call(mexFunction, call.outputCount, call.inputs);
    if (result.error) {
        require(documentedError(result), "a documented error");
        return 0;
    }
    require(result.scratchHeld == 0, "a successful call gives back its scratch");
    require(listed.option != 3, "an unknown option refused");
    checkListed(call, listed, result.outputs);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const DesignCall call = takeDesignCall(data, size);
    if (size > 1 && data[1] & 128 && call.inputs.size() == 2)
        return listedCall(data, size, call);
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
