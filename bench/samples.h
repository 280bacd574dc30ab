// The timings of a benchmark's iterations, and the counters made from them.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "harness.h"

namespace bench {

class Samples {
 public:
  void Add(const Timing& timing);
  // Medians resist the bursts of load other work puts on the shared machine.
  double MedianDeviceMs() const;
  double MedianWallMs() const;

 private:
  std::vector<double> device_, wall_;
};

// Times the submission and hands its device time to the benchmark as the
// iteration's manual time.
Timing TimeIteration(benchmark::State& state, Samples& samples,
                     const std::function<void()>& record);

// Median device and wall milliseconds as counters.
void ReportTimes(benchmark::State& state, const Samples& samples);

}  // namespace bench
