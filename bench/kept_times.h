// A console reporter that also keeps each benchmark's real time, so that a
// program can print ratios of benchmarks measured side by side in one run.
// Repeated benchmarks are kept by their median, under the plain name.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class KeptTimesReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> time;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.aggregate_name == "median")
                time[run.run_name.function_name] = run.GetAdjustedRealTime();
            else if (run.aggregate_name.empty())
                time[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
