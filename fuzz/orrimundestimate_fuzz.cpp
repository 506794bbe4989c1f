// libFuzzer entry for OrrimundEstimate: byte 0 the outputs (low 2 bits, 0
// to 3), the variance form (bits 2-3: none given, syg, ht, hajek), Given
// (bit 4: 'inclusion', bit 5: left out), and y given by place (bit 6);
// byte 1 K (low 3 bits), samples (bits 3-4, 0 to 3) and bad shapes (bit 5:
// units one column short, bit 6: y one row short); byte 2 the count of p
// values (up to 9); then the p values from a table of hard values, then a
// byte for each unit of the samples (unit = byte % (d + 1), 0 out of
// range), then a byte for each y. Then a documented error, or totals and
// variances as the formulas give them with the exact design's pi and pi_ij.
#include "design_model.h"
#include "fuzz_check.h"
#include "standin.h"

#include <cmath>
#include <string>

namespace {

const double values[] = {0, 1, 0.5, 0.2, 0.3, 0.3 + 1e-12, 0.7, 0.9, 1e-9, 0.1, 0.6, 0.5 + 1e-13, NAN, 1.5, 0.05, 0.95};

bool documentedError(const standin::CallResult &result)
{
    static const std::string ids[] = {
        "Korvel:Tessaly:BadNInput",     "Korvel:Tessaly:BadPInput",  "Korvel:Tessaly:BadKInput",
        "Korvel:Tessaly:BadUnitsInput", "Korvel:Tessaly:BadYInput",  "Korvel:Tessaly:BadOption",
        "Korvel:Tessaly:UnknownOption", "Korvel:Tessaly:BadOptionValue", "Korvel:Tessaly:MissingOption",
        "Korvel:Tessaly:NotConverged"};
    for (const auto &id : ids)
        if (result.error->id == id)
            return true;
    return false;
}

struct EstimateCall {
    int outputs, form, k, samples, d;
    bool inclusion, byPlace;
    std::vector<double> p, units, y;  // units samples x k column-major (1-based), y rows x 1
    std::vector<standin::Array> inputs;
};

uint8_t byteAt(const uint8_t *data, size_t size, size_t &at) { return at < size ? data[at++] : 0; }

EstimateCall takeCall(const uint8_t *data, size_t size)
{
    size_t at = 0;
    const uint8_t control = byteAt(data, size, at), shape = byteAt(data, size, at);
    EstimateCall call;
    call.outputs = control & 3;
    call.form = (control >> 2) & 3;
    call.inclusion = control & 16;
    call.byPlace = control & 64;
    call.k = shape & 7;
    call.samples = (shape >> 3) & 3;
    call.d = byteAt(data, size, at) % 10;
    for (int i = 0; i < call.d; ++i)
        call.p.push_back(values[byteAt(data, size, at) % 16]);
    for (int i = 0; i < call.samples * call.k; ++i)
        call.units.push_back(byteAt(data, size, at) % (call.d + 1));
    const int rows = call.byPlace ? call.k : call.d;
    for (int i = 0; i < rows; ++i)
        call.y.push_back(static_cast<int>(byteAt(data, size, at)) - 128);
    const int columns = shape & 32 ? std::max(call.k - 1, 0) : call.k;
    std::vector<double> units(call.units.begin(), call.units.begin() + call.samples * columns);
    const int yRows = shape & 64 ? std::max(rows - 1, 0) : rows;
    // As the call reads y: by unit where it has d rows, else by place (one sample, K rows).
    if (yRows != rows) {
        call.byPlace = yRows != call.d;
        call.y.resize(static_cast<size_t>(yRows));
    } else if (call.byPlace && rows == call.d) {
        call.byPlace = false;
    }
    call.inputs = {standin::makeColumn(call.p), standin::makeScalar(call.k), standin::makeDouble(call.samples, columns, units),
                   standin::makeColumn(std::vector<double>(call.y.begin(), call.y.begin() + yRows))};
    if (!(control & 32)) {
        call.inputs.push_back(standin::makeString("Given"));
        call.inputs.push_back(standin::makeString(call.inclusion ? "inclusion" : "working"));
    }
    if (call.form > 0) {
        const char *forms[] = {"", "syg", "ht", "hajek"};
        call.inputs.push_back(standin::makeString("Variance"));
        call.inputs.push_back(standin::makeString(forms[call.form]));
    }
    return call;
}

// Sample s's total and variance by the formulas, with the exact pi and
// pi_ij of p's design, and the sizes their roundings scale with: the sum of
// |u| for the total; for the variance, (1 + |w|) (|u_a| + |u_b|)^2 over
// the pairs (w the pair's weight, which an error in pi_ij moves by
// about (1 + |w|) times that error), and the terms themselves.
struct Expected {
    double total = 0, totalScale = 0, variance = 0, scale = 0;
};

Expected expected(const EstimateCall &call, const ModelDesign &exact, int s)
{
    Expected e;
    const int m = call.samples, d = call.d;
    std::vector<int> units;
    std::vector<double> u;
    for (int r = 0; r < call.k; ++r) {
        const int unit = static_cast<int>(call.units[s + m * r]) - 1;
        const double pi = exact.pi[unit].get_d();
        units.push_back(unit);
        u.push_back(call.y[call.byPlace ? r : unit] / pi);
        e.total += u.back();
        e.totalScale += std::fabs(u.back());
    }
    std::vector<int> free;
    for (int r = 0; r < call.k; ++r)
        if (call.p[units[r]] < 1)
            free.push_back(r);
    const size_t n = free.size();
    if (n == 1) {
        e.variance = NAN;
        return e;
    }
    if (call.form == 3) {
        double weights = 0, weighted = 0;
        for (int r : free) {
            const double q = 1 - exact.pi[units[r]].get_d();
            weights += q;
            weighted += q * u[r];
        }
        // Where every free unit is in every sample (pi = 1), nothing varies.
        const double centre = weights > 0 ? weighted / weights : 0;
        for (int r : free) {
            const double q = 1 - exact.pi[units[r]].get_d(), gap = u[r] - centre, sizes = std::fabs(u[r]) + std::fabs(centre);
            e.variance += q * gap * gap;
            e.scale += q * sizes * sizes;  // u - A cancels where the u are close
        }
        e.variance *= n >= 2 ? static_cast<double>(n) / (n - 1) : 0;
        e.scale *= n >= 2 ? static_cast<double>(n) / (n - 1) : 0;
        return e;
    }
    for (size_t a = 0; a < n; ++a) {
        const int i = units[free[a]];
        const double pi = exact.pi[i].get_d();
        if (call.form == 2) {
            const double t = (1 - pi) * u[free[a]] * u[free[a]];
            e.variance += t;
            e.scale += 4 * std::fabs(t);
        }
        for (size_t b = a + 1; b < n; ++b) {
            const int j = units[free[b]];
            const mpq_class delta = exact.pi[i] * exact.pi[j] - exact.pikl[i + static_cast<size_t>(d) * j];
            const double w = mpq_class(delta / exact.pikl[i + static_cast<size_t>(d) * j]).get_d();
            const double gap = u[free[a]] - u[free[b]];
            const double t = call.form == 2 ? -2 * w * u[free[a]] * u[free[b]] : w * gap * gap;
            const double sizes = std::fabs(u[free[a]]) + std::fabs(u[free[b]]);
            e.variance += t;
            e.scale += (1 + std::fabs(w)) * sizes * sizes;
        }
    }
    return e;
}

void checkEstimates(const EstimateCall &call, const standin::CallResult &result)
{
    const int m = call.samples;
    const std::vector<double> total = standin::values<double>(result.outputs[0]);
    require(total.size() == static_cast<size_t>(m), "a total for each sample");
    if (call.inclusion || m == 0)
        return;  // the working p the call found is its own
    const ModelDesign exact = modelDesign(call.p, call.k);
    // The help's bounds on pi and pi_ij.
    const double d = call.d, piBound = (4 * d + 2 * call.k + 8) * 0x1p-52, bound = 2048 * (piBound + 0x1p-51);
    for (int s = 0; s < m; ++s) {
        const Expected e = expected(call, exact, s);
        require(std::fabs(total[s] - e.total) <= (piBound + call.k * 0x1p-52) * e.totalScale + 1e-300,
                "the Horvitz-Thompson total");
        if (result.outputs.size() < 3)
            continue;
        const double variance = mxGetPr(mxGetField(result.outputs[2].get(), 0, "variance"))[s];
        if (std::isnan(e.variance)) {
            require(std::isnan(variance), "no variance from one free unit");
            continue;
        }
        require(std::fabs(variance - e.variance) <= 4 * bound * e.scale + 1e-300, "the variance");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const EstimateCall call = takeCall(data, size);
    const standin::CallResult result = standin::call(mexFunction, call.outputs, call.inputs);
    if (result.error) {
        require(documentedError(result), "a documented error");
        return 0;
    }
    require(result.scratchHeld == 0, "a successful call gives back its scratch");
    checkEstimates(call, result);
    return 0;
}
