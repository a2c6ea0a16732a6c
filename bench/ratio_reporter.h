#pragma once
// Google Benchmark's console output, keeping each run's time so a program
// can print two runs side by side with their ratio.

#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

namespace gb::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.iterations > 0) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  // Runs the benchmarks; returns ours / bare, or 0 when either did not run.
  double RunAndCompare(const std::string& ours, const std::string& bare) {
    benchmark::RunSpecifiedBenchmarks(this);
    const double a = times[ours], b = times[bare];
    return a > 0 && b > 0 ? a / b : 0.0;
  }
  std::map<std::string, double> times;  // in each run's own time unit
};

}  // namespace gb::bench
