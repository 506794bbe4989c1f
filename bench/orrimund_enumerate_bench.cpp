// Each enumerator (depths 2 to 5, the general one at K = 6 and 10, the wide
// one at K = N - 1 and N - 2 through the general one's selection), reached
// through the dispatch as the driver calls it, in each width, writing at
// least 64 MB into a pre-faulted buffer, beside memset of the same bytes
// into the same buffer. Prints the ratios at the end.
#include "enumerate/count_subsets.h"
#include "enumerate/enumerate_subsets.h"
#include "host_scratch.h"

#include "kept_times.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const int64_t minimumBytes = 64ll << 20;

struct Case {
    int64_t k;
    size_t width;
    int64_t n;
    int64_t rows;
    int64_t gap;  // N - K for the wide cases, 0 for the others
    int64_t bytes() const { return rows * k * static_cast<int64_t>(width); }
    std::string name() const
    {
        const std::string shape = gap ? "N-" + std::to_string(gap) : std::to_string(k) + (k > 5 ? "general" : "");
        return "K" + shape + "/w" + std::to_string(width);
    }
};

// The least N from `first` on whose K = N - gap (or K = k) output reaches 64 MB.
Case sizedCase(int64_t k, int64_t gap, size_t width, int64_t first)
{
    for (int64_t n = first;; ++n) {
        const int64_t kk = gap ? n - gap : k;
        const int64_t rows = countSubsets(n, kk).rows;
        if (rows * kk * static_cast<int64_t>(width) >= minimumBytes)
            return {kk, width, n, rows, gap};
    }
}

std::vector<unsigned char> buffer;
std::vector<unsigned char> source;

void runEnumeration(benchmark::State &state, Case c)
{
    for (auto _ : state) {
        if (!enumerateSubsets(source.data(), c.n, c.width, buffer.data(), c.rows, c.k, hostScratch())) {
            state.SkipWithError("width refused");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * c.bytes());
}

void runMemset(benchmark::State &state, Case c)
{
    int value = 0;
    for (auto _ : state) {
        std::memset(buffer.data(), ++value, static_cast<size_t>(c.bytes()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * c.bytes());
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<Case> cases;
    for (int64_t k : {2, 3, 4, 5, 6, 10})
        for (size_t width : {1, 2, 4, 8})
            cases.push_back(sizedCase(k, 0, width, k + 1));
    for (int64_t gap : {1, 2})
        for (size_t width : {1, 2, 4, 8})
            cases.push_back(sizedCase(0, gap, width, gap + 6));
    int64_t largest = 0;
    for (const Case &c : cases)
        largest = std::max(largest, c.bytes());
    buffer.assign(static_cast<size_t>(largest), 1);  // faulted in once, reused by all
    source.resize(1 << 16);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i * 7 + 3);

    for (const Case &c : cases) {
        benchmark::RegisterBenchmark(("enumerate/" + c.name()).c_str(), runEnumeration, c)
            ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("memset/" + c.name()).c_str(), runMemset, c)
            ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    KeptTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-16s %6s %12s %10s %8s\n", "enumerator", "N", "rows", "MB", "ratio");
    for (const Case &c : cases) {
        const double a = reporter.time["enumerate/" + c.name()];
        const double b = reporter.time["memset/" + c.name()];
        if (a > 0 && b > 0)
            std::printf("%-16s %6lld %12lld %10.1f %7.2fx (limit %.1fx)\n", c.name().c_str(),
                        static_cast<long long>(c.n), static_cast<long long>(c.rows),
                        c.bytes() / 1048576.0, a / b, c.k > 5 && !c.gap ? 2.5 : 1.5);
    }
    return 0;
}
