#include "field_threads_check.h"

#include "fuzz_arrays.h"
#include "fuzz_check.h"

#include "call_expectations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using standin::Array;

// Past two blocks of 2^18 items, so that more than one task exists.
const size_t tiledItems = 300000;

// Copy k of the items sits k * stride cells on: 0 piles the copies onto
// the same cells, a stride just past the items' span sets them side by side.
double strideOf(const std::vector<double> &locations)
{
    double lowest = 0, highest = 0;
    for (double x : locations)
        if (std::isfinite(x) && std::fabs(x) < 1e6) {
            lowest = std::fmin(lowest, x);
            highest = std::fmax(highest, x);
        }
    if (locations.size() % 3 == 0)
        return 0.0;
    return 4.0 * std::ceil((highest - lowest + 1) / 4.0);
}

std::vector<double> column(const mxArray *a, size_t n)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = elementAsDouble(a, i);
    return v;
}

// owned, where the fourth input is not an option's name.
bool ownedGiven(const FuzzCall &call) { return call.inputs.size() >= 4 && !mxIsChar(call.inputs[3].get()); }

std::vector<Array> tiled(const FuzzCall &call, size_t n)
{
    const std::vector<double> locations = column(call.inputs[1].get(), n), colors = column(call.inputs[2].get(), n);
    const double stride = strideOf(locations);
    std::vector<double> bigLocations, bigColors, bigOwned;
    // Each copy's colours are turned by one more place, so that later copies
    // meet patterns that earlier ones did not, in an order of their own.
    for (size_t s = 0; bigLocations.size() < tiledItems; s = (s + 1) % n) {
        const size_t copy = bigLocations.size() / n;
        bigLocations.push_back(locations[s] + static_cast<double>(copy) * stride);
        bigColors.push_back(colors[(s + copy) % n]);
        if (ownedGiven(call))
            bigOwned.push_back(elementAsDouble(call.inputs[3].get(), s));
    }
    const mxArray *params = call.inputs[0].get();
    const size_t weights = std::max<size_t>(2, std::min<size_t>(mxGetNumberOfElements(params), 17));
    std::vector<Array> inputs{standin::makeConverted(mxDOUBLE_CLASS, static_cast<int64_t>(weights), 1,
                                                     column(params, weights)),
                              standin::makeColumn(bigLocations), standin::makeColumn(bigColors)};
    if (ownedGiven(call))
        inputs.push_back(standin::makeConverted(mxLOGICAL_CLASS, static_cast<int64_t>(tiledItems), 1, bigOwned));
    // The options as given: the model and the output they choose.
    for (size_t i = ownedGiven(call) ? 4 : 3; i < call.inputs.size(); ++i)
        inputs.push_back(call.inputs[i]);
    return inputs;
}

standin::CallResult onThreads(standin::Gateway gateway, int outputs, const std::vector<Array> &inputs, int threads)
{
    const standin::ThreadSetting setting(std::to_string(threads).c_str());
    return standin::call(gateway, outputs, inputs);
}

bool sameOutputs(const standin::CallResult &a, const standin::CallResult &b)
{
    if (a.error || b.error || a.outputs.size() != b.outputs.size())
        return false;
    for (size_t i = 0; i < a.outputs.size(); ++i) {
        const mxArray *x = a.outputs[i].get(), *y = b.outputs[i].get();
        const size_t count = mxGetNumberOfElements(x);
        if (mxGetNumberOfElements(y) != count || !sameValues(mxGetPr(x), mxGetPr(y), count))
            return false;
    }
    return true;
}

// One call in this many is tiled: a tiled field costs hundreds of times a
// fuzzed call, and checking every one cut the fuzzers' pace a thousandfold.
const uint64_t tiledShare = 128;

// Chosen by the items' values, so that a replay of an input checks it again.
bool chosenForTiling(const FuzzCall &call, size_t n)
{
    uint64_t hash = 14695981039346656037u;
    for (size_t input = 1; input <= 2; ++input)
        for (size_t i = 0; i < n; ++i) {
            const double v = elementAsDouble(call.inputs[input].get(), i);
            uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            hash = (hash ^ bits) * 1099511628211u;
        }
    return hash % tiledShare == 0;
}

}  // namespace

void checkFieldThreads(standin::Gateway gateway, int outputs, const FuzzCall &call, const standin::CallResult &result)
{
    if (result.error || call.failingMalloc != 0 || call.inputs.size() < 3)
        return;
    const size_t n = mxGetM(call.inputs[1].get());
    if (n == 0 || !chosenForTiling(call, n))
        return;
    const std::vector<Array> inputs = tiled(call, n);
    const int threads = 2 + static_cast<int>(n % 63);
    const standin::CallResult one = onThreads(gateway, outputs, inputs, 1);
    if (one.error)
        fuzzFailure("the tiled field failed: " + describe(one.error));
    if (!sameOutputs(one, onThreads(gateway, outputs, inputs, threads)))
        fuzzFailure("the tiled field's outputs differ on " + std::to_string(threads) + " threads");
}
