/*
 * Collects device and wall times per submission and reduces them to medians for the counters.
 * TimeIteration both feeds the benchmark's manual time and stores the sample.
 */
#include "samples.h"

#include <algorithm>

namespace bench {
namespace {

// Works on a copy, since nth_element reorders it; an even count gives the upper middle value.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + middle, values.end());
  return values[middle];
}

}  // namespace

void Samples::Add(const Timing& timing) {
  device_.push_back(timing.deviceMs);
  wall_.push_back(timing.wallMs);
}

double Samples::MedianDeviceMs() const {
  return Median(device_);
}
double Samples::MedianWallMs() const {
  return Median(wall_);
}

Timing TimeIteration(benchmark::State& state, Samples& samples,
                     const std::function<void()>& record) {
  const Timing timing = Submit(record);
  // The benchmark library expects seconds.
  state.SetIterationTime(timing.deviceMs * 1e-3);
  samples.Add(timing);
  return timing;
}

void ReportTimes(benchmark::State& state, const Samples& samples) {
  state.counters["dev_ms"] = samples.MedianDeviceMs();
  state.counters["wall_ms"] = samples.MedianWallMs();
}

}  // namespace bench
