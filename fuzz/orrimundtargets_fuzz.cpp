// libFuzzer entry for OrrimundTargets: byte 0 the outputs (0..2), byte 1 n
// (low 5 bits) and the shape of x (bit 5: one input only, bit 6: a 2 x d/2
// matrix); then one byte per size, from a table of hard values. Then a
// documented error, or the rule's targets as exact rationals have them
// (to rounding, modelTargetClose), in [0, 1], summing to n.
#include "fuzz_check.h"
#include "standin.h"
#include "survey_model.h"

#include <cmath>
#include <string>

namespace {

const double sizes[] = {0, 1, 2, 0.5, 1e-300, 1e300, 1.7e308, 4.9e-324, NAN, INFINITY, -1, 3, 20, 7, 1e-3, 1e10};

bool documentedError(const standin::CallResult &result)
{
    static const std::string ids[] = {"Korvel:Tessaly:BadNInput", "Korvel:Tessaly:BadXInput", "Korvel:Tessaly:BadKInput"};
    for (const auto &id : ids)
        if (result.error->id == id)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int outputs = size > 0 ? data[0] % 3 : 1;
    const uint8_t shape = size > 1 ? data[1] : 0;
    const int n = shape & 31;
    std::vector<double> x;
    for (size_t i = 2; i < size && x.size() < 40; ++i)
        x.push_back(sizes[data[i] % 16]);
    std::vector<standin::Array> inputs;
    const int64_t d = static_cast<int64_t>(x.size());
    inputs.push_back(shape & 64 && d % 2 == 0 ? standin::makeDouble(2, d / 2, x) : standin::makeColumn(x));
    if (!(shape & 32))
        inputs.push_back(standin::makeScalar(n));
    const standin::CallResult result = standin::call(mexFunction, outputs, inputs);
    if (result.error) {
        require(documentedError(result), "a documented error");
        return 0;
    }
    require(result.scratchHeld == 0, "a successful call gives back its scratch");
    const std::vector<double> pik = standin::values<double>(result.outputs[0]);
    const std::vector<mpq_class> want = modelExactTargets(x, n);
    require(pik.size() == x.size(), "a target for every size");
    long double sum = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        require(pik[i] >= 0 && pik[i] <= 1, "targets in [0, 1]");
        require(modelTargetClose(pik[i], want[i], n), "the rule's targets");
        sum += pik[i];
    }
    require(std::fabs(static_cast<double>(sum) - n) <= 1e-13 * n, "targets summing to n");
    return 0;
}
