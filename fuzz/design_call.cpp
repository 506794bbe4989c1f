#include "design_call.h"
#include "table_messages.h"

#include "design_model.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Ties, near-ties, the ends of [0, 1] and beyond, subnormals, NaN.
const double values[] = {0, 1, 0.5, 1e-300, 1 - 0x1p-53, NAN, -0.25, 1.5,
                         0.3, 0.3 + 1e-12, 0.7, 0.9999, 1e-9, 4.9e-324, 0.1, 0.3 + 0x1p-54};

// Ones stay fixed and count against k; the values strictly inside (0, 1) are scaled to sum to what
// is left. With p = {1, 0.5, 0.3} and k = 2, certain is 1, free is 0.8, and the last two become
// 0.625 and 0.375. Zeros, NaN and values outside [0, 1] are left alone.
void rescale(std::vector<double> &p, int k)
{
    double free = 0;
    int certain = 0;
    for (double x : p) {
        certain += x == 1;
        free += x > 0 && x < 1 ? x : 0;
    }
    for (double &x : p)
        if (x > 0 && x < 1 && free > 0)
            x *= (k - certain) / free;
}

}  // namespace

DesignCall takeDesignCall(const uint8_t *data, size_t size)
{
    DesignCall call{size > 0 ? data[0] % 4 : 1, {}, {}, 0};
    const uint8_t shape = size > 1 ? data[1] : 0;
    call.k = shape & 15;
    // The low four bits of a byte pick one of the 16 values; bytes after the twelfth value are
    // ignored.
    for (size_t i = 2; i < size && call.p.size() < 12; ++i)
        call.p.push_back(values[data[i] % 16]);
    if (shape & 64)
        rescale(call.p, call.k);
    const int64_t d = static_cast<int64_t>(call.p.size());
    // An odd number of values cannot fill two rows, so it stays a column even with bit 5 set.
    if (shape & 32 && d % 2 == 0)
        call.inputs.push_back(standin::makeDouble(2, d / 2, call.p));
    else
        call.inputs.push_back(standin::makeColumn(call.p));
    if (!(shape & 16))
        call.inputs.push_back(standin::makeScalar(call.k));
    return call;
}

namespace {

bool documentedError(const standin::CallResult &result)
{
    static const std::string ids[] = {messageRow(Msg::inputsRequired).id, messageRow(Msg::pVectorClass).id,
                                      messageRow(Msg::pikVectorClass).id, messageRow(Msg::designK).id,
                                      messageRow(Msg::workingNotConverged).id};
    for (const auto &id : ids)
        if (result.error->id == id)
            return true;
    return false;
}

}  // namespace

std::vector<standin::Array> runDesignCall(const DesignCall &call)
{
    const standin::CallResult result = standin::call(mexFunction, call.outputCount, call.inputs);
    if (result.error) {
        require(documentedError(result), "a documented error");
        return {};
    }
    require(result.scratchHeld == 0, "a successful call gives back its scratch");
    return result.outputs;
}

void checkInclusion(const std::vector<double> &p, int k, const std::vector<double> &pi, const std::vector<double> *pikl)
{
    const ModelDesign exact = modelDesign(p, k);
    const double d = static_cast<double>(p.size()), bound = (4 * d + 2 * k + 8) * 0x1p-52;
    // The size comes first because the loop below indexes pi by p's length.
    require(pi.size() == p.size(), "pi has one value an item");
    for (size_t i = 0; i < p.size(); ++i)
        require(modelRelativeError(pi[i], exact.pi[i]) <= bound, "pi within its bound");
    if (!pikl)
        return;
    require(pikl->size() == exact.pikl.size(), "pi_ij is d x d");
    for (size_t ij = 0; ij < exact.pikl.size(); ++ij)
        require(modelRelativeError((*pikl)[ij], exact.pikl[ij]) <= 2048 * (bound + 0x1p-51), "pi_ij within its bound");
}

void checkWorking(const std::vector<double> &pik, int k, const std::vector<double> &p)
{
    std::vector<double> target(pik);
    rescale(target, k);
    const ModelDesign exact = modelDesign(p, k);
    double coarsest = 0;  // a p near 1 holds its odds to eps / (1 - p)
    // For x = 0.9999 the term is 2^-52 / 1e-4, about 2.2e-12, which outweighs the fixed 1e-12; x =
    // 1 is skipped because it would divide by zero.
    for (double x : p)
        coarsest = x < 1 ? std::max(coarsest, 0x1p-52 / (1 - x)) : coarsest;
    for (size_t i = 0; i < p.size(); ++i)
        require(modelRelativeError(target[i], exact.pi[i]) <= 1e-12 + coarsest, "the design of p has the targets");
}
