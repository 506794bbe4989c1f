// The subset probabilities beside a plain implementation of their definition
// (every row, every item, every entry compared), on the same S and p in the
// same run. Prints the ratios at the end, and whether the two agree bit for bit.
#include "choose_subsets.h"
#include "element_type.h"
#include "host_scratch.h"
#include "probabilities/subset_probabilities.h"
#include "standin.h"

#include "probability_model.h"
#include "kept_times.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct Case {
    int n;
    int k;
    int items;
    double low, high;  // p(j) uniform in [low, high)
    bool falling;      // X = N:-1:1, whose rows are read from S, instead of 1:N
    // The key of a case in both maps and in the benchmark names, so it must differ between cases.
    // The range of p is not part of it: two cases that differ just in low and high would share
    // their data and results. The second case gives "fallN100K4d100".
    std::string name() const
    {
        return std::string(falling ? "fall" : "") + "N" + std::to_string(n) + "K" + std::to_string(k) + "d" +
               std::to_string(items);
    }
};

// The vectors feed the plain rule and the host arrays feed the module, both from the same numbers,
// so that the results can be compared bit by bit.
struct Data {
    int64_t rows = 0;
    int64_t cols = 0;
    std::vector<double> s;
    std::vector<double> p;
    standin::Array xArray;  // the same X, S and p as host arrays, for the module
    standin::Array sArray;
    standin::Array pArray;
};

void driver(int outputCount, mxArray *outputs[], int inputCount, const mxArray *inputs[])
{
    chooseSubsets(outputCount, outputs, inputCount, inputs);
}

Data makeData(const Case &c)
{
    std::vector<double> x(c.n);
    // For N = 100 this gives 100, 99, ..., 1 when falling and 1, 2, ..., 100 otherwise.
    for (int i = 0; i < c.n; ++i)
        x[i] = c.falling ? c.n - i : i + 1;
    Data data;
    data.xArray = standin::makeRow(x);
    const auto result = standin::call(driver, 1, {data.xArray, standin::makeScalar(c.k)});
    data.rows = static_cast<int64_t>(mxGetM(result.outputs[0].get()));
    data.cols = static_cast<int64_t>(mxGetN(result.outputs[0].get()));
    data.s = standin::values<double>(result.outputs[0]);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(c.low, c.high);
    for (int j = 0; j < c.items; ++j)
        data.p.push_back(uniform(random));
    data.sArray = result.outputs[0];
    data.pArray = standin::makeColumn(data.p);
    return data;
}

// The definition as it reads, one row and one item at a time.
void plainProbabilities(const Data &d, double *out)
{
    modelProbabilities(d.s.data(), d.rows, d.cols, d.p.data(), d.p.size(), out);
}

// main must fill this before the benchmarks run, because operator[] would quietly make an empty
// entry for an unknown name. References into a std::map stay valid as other entries are added.
std::map<std::string, Data> data;
std::map<std::string, std::vector<double>> results;

void runPlain(benchmark::State &state, Case c)
{
    const Data &d = data[c.name()];
    std::vector<double> &out = results["plain/" + c.name()];
    // Sized before the loop so that the allocation is not timed. The values stay in the map after
    // the run, where main reads them for the verdict; a repetition overwrites those of the one
    // before.
    out.assign(d.rows, 0);
    for (auto _ : state) {
        plainProbabilities(d, out.data());
        benchmark::ClobberMemory();
    }
}

void runModule(benchmark::State &state, Case c)
{
    const Data &d = data[c.name()];
    std::vector<double> &out = results["module/" + c.name()];
    out.assign(d.rows, 0);
    const ArrayView x = viewOf(d.xArray.get()), s = viewOf(d.sArray.get()), p = viewOf(d.pArray.get());
    for (auto _ : state) {
        // The column is made as the gateway makes it, and timed with P.
        mxArray *column = mxCreateDoubleMatrix_700(static_cast<mwSize>(d.rows), 1, mxREAL);
        subsetProbabilities(x, s, p, hostScratch(), mxGetPr(column));
        benchmark::DoNotOptimize(mxGetPr(column));
        // The clock stops for the copy and the release, which belong to the comparison and not to
        // the module's work. The copy must come first, as the column is gone after mxDestroyArray.
        state.PauseTiming();
        std::memcpy(out.data(), mxGetPr(column), out.size() * sizeof(double));
        mxDestroyArray(column);
        state.ResumeTiming();
    }
}

// Keeps the median time of each benchmark to print the ratios afterwards.
bool identical(const std::vector<double> &a, const std::vector<double> &b)
{
    // Compares bits, not values: two NaNs with the same bits count as equal, while 0 and -0 do
    // not. The sizes are checked first because memcmp reads a.size() elements from both.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool anyNaN(const std::vector<double> &a)
{
    return std::any_of(a.begin(), a.end(), [](double x) { return std::isnan(x); });
}

// Tests in order: equal bits give "yes", even with NaNs on both sides; a NaN in the plain result
// alone gets its own message; any other difference, such as one last bit or a NaN from the module,
// gives "NO".
const char *verdict(const std::vector<double> &plain, const std::vector<double> &module)
{
    if (identical(plain, module))
        return "yes";
    if (anyNaN(plain) && !anyNaN(module))
        return "no: the plain rule gives NaN (its products underflow)";
    return "NO";
}

}  // namespace

int main(int argc, char **argv)
{
    // The shapes pull the cost in different directions: 100 choose 4 has 3,921,225 rows for 100
    // items, while 7 choose 2 has just 21 rows for a million items.
    const std::vector<Case> cases = {{100, 4, 100, 0.01, 0.99, false},
                                     {100, 4, 100, 0.01, 0.99, true},
                                     {30, 5, 30, 0.01, 0.99, false},
                                     {30, 8, 30, 0.01, 0.99, false},
                                     {60, 2, 1000, 0.001, 0.01, false},
                                     {2000, 1, 2000, 0.0001, 0.001, false},
                                     {400, 399, 400, 0.01, 0.99, false},
                                     {7, 2, 1000000, 0.01, 0.99, false},
                                     {60, 3, 3000, 0.01, 0.99, false}};
    for (const Case &c : cases) {
        // Registering does not run anything, so the data is ready by the time
        // RunSpecifiedBenchmarks starts.
        data[c.name()] = makeData(c);
        benchmark::RegisterBenchmark(("plain/" + c.name()).c_str(), runPlain, c)
            ->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("module/" + c.name()).c_str(), runModule, c)
            ->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    KeptTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-22s %10s %10s %10s %8s  %s\n", "case", "rows", "plain ms", "module ms", "ratio",
                "P equal bit for bit");
    for (const Case &c : cases) {
        // The reporter files medians under the name without the repetition suffix, which is why
        // the registered name finds them. A benchmark left out by a command-line filter reads as 0
        // and its row is skipped. The ratio is plain over module: 500 ms against 25 ms prints
        // 20.0x.
        const double plain = reporter.time["plain/" + c.name()];
        const double module = reporter.time["module/" + c.name()];
        if (plain > 0 && module > 0)
            std::printf("%-22s %10lld %10.1f %10.2f %7.1fx  %s%s\n", c.name().c_str(),
                        static_cast<long long>(data[c.name()].rows), plain, module, plain / module,
                        verdict(results["plain/" + c.name()], results["module/" + c.name()]),
                        c.n == 100 && c.k == 4 && !c.falling ? "  (goal: 10x)" : "");
    }
    return 0;
}
