// Repetitions of a benchmark, reported as their median beside the least and
// the most (and the mean and spread Google Benchmark gives anyway), so that a
// number taken on a busy machine shows how far it wandered.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench {

inline void withSpread(benchmark::internal::Benchmark* case_, int repetitions) {
  case_->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// Five repetitions of a tenth of a second each: the half second one run took.
inline void withSpread(benchmark::internal::Benchmark* case_) {
  withSpread(case_, 5);
  case_->MinTime(0.1);
}
// For cases that take seconds each.
inline void withSpreadOfThree(benchmark::internal::Benchmark* case_) { withSpread(case_, 3); }

}  // namespace bench
