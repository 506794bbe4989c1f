// libFuzzer entry for OrrimundSample: byte 0 picks m (low 5 bits) or, from
// its top bits, a bad m or seed; byte 1 the seed; the rest a call of the
// design functions (design_call.h) whose inputs m and seed complete. Then a
// documented error, or m rows of K increasing items that hold every item
// with p = 1 and none with p = 0, the same on a second call, and whose first
// rows are the draws of a smaller m.
#include "design_call.h"
#include "table_messages.h"
#include "fuzz_check.h"

#include <cmath>
#include <string>

namespace {

struct Draws {
    standin::Array m, seed;
};

Draws drawsOf(const uint8_t *data, size_t size)
{
    const uint8_t control = size > 0 ? data[0] : 0, seed = size > 1 ? data[1] : 0;
    Draws draws{standin::makeScalar(control & 31), standin::makeScalar(seed)};
    switch (control >> 5) {
    case 4: draws.m = standin::makeScalar(-1); break;
    case 5: draws.m = standin::makeScalar(2.5); break;
    case 6: draws.seed = standin::makeScalar(NAN); break;
    case 7: draws.seed = standin::makeRow({1, 2}); break;
    default: break;
    }
    return draws;
}

bool documentedError(const standin::CallResult &result)
{
    static const std::string ids[] = {messageRow(Msg::inputsRequired).id, messageRow(Msg::pVectorClass).id,
                                      messageRow(Msg::designK).id, messageRow(Msg::mWhole).id,
                                      messageRow(Msg::seedWhole).id};
    for (const auto &id : ids)
        if (result.error->id == id)
            return true;
    return false;
}

void checkRows(const std::vector<double> &p, size_t k, const std::vector<double> &r, size_t m)
{
    require(r.size() == m * k, "R is m x K");
    for (size_t t = 0; t < m; ++t) {
        size_t certain = 0;
        for (size_t j = 0; j < k; ++j) {
            const double item = r[t + m * j];
            require(item >= 1 && item <= static_cast<double>(p.size()) && item == std::floor(item), "an item number");
            require(j == 0 || item > r[t + m * (j - 1)], "increasing items");
            require(p[static_cast<size_t>(item) - 1] > 0, "no item with p = 0");
            certain += p[static_cast<size_t>(item) - 1] == 1;
        }
        size_t ones = 0;
        for (double x : p)
            ones += x == 1;
        require(certain == ones, "every item with p = 1");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DesignCall call = takeDesignCall(size > 2 ? data + 2 : data, size > 2 ? size - 2 : 0);
    const Draws draws = drawsOf(data, size);
    call.inputs.push_back(draws.m);
    call.inputs.push_back(draws.seed);
    const standin::CallResult result = standin::call(mexFunction, call.outputCount, call.inputs);
    if (result.error) {
        require(documentedError(result), "a documented error");
        return 0;
    }
    require(result.scratchHeld == 0, "a successful call gives back its scratch");
    const size_t m = static_cast<size_t>(mxGetScalar(draws.m.get()));
    const std::vector<double> r = standin::values<double>(result.outputs[0]);
    checkRows(call.p, static_cast<size_t>(call.k), r, m);
    const standin::CallResult again = standin::call(mexFunction, 1, call.inputs);
    require(standin::values<double>(again.outputs[0]) == r, "the same draws again");
    call.inputs[2] = standin::makeScalar(static_cast<double>(m / 2));
    const std::vector<double> fewer = standin::values<double>(standin::call(mexFunction, 1, call.inputs).outputs[0]);
    for (size_t j = 0; j < static_cast<size_t>(call.k); ++j)
        for (size_t t = 0; t < m / 2; ++t)
            require(fewer[t + m / 2 * j] == r[t + m * j], "the first rows are the draws of a smaller m");
    return 0;
}
