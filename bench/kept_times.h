// A console reporter that also keeps each benchmark's real time, so that a
// program can print ratios of benchmarks measured side by side in one run.
// Repeated benchmarks are kept by their median, under the plain name and
// its arguments (name/arg/arg).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class KeptTimesReporter : public benchmark::ConsoleReporter {
    static std::string plainName(const Run &run)
    {
        const auto &name = run.run_name;
        return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
    }

public:
    std::map<std::string, double> time;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.aggregate_name == "median")
                time[plainName(run)] = run.GetAdjustedRealTime();
            else if (run.aggregate_name.empty())
                time[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
