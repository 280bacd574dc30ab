#include "counters.h"

#include <cstdio>

#include "harness.h"
#include "traffic.h"

namespace bench {

void RenderFrame(const ORBIQ::LUMISK_DESC& desc, kit::Footprint footprint) {
  if (kit::Render(footprint, desc) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    Fail(kit::EntryFor(footprint).frameCall);
}

void Configure(benchmark::internal::Benchmark* benchmark, double seconds) {
  benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(seconds);
}

const ORBIQ::LUMISK_DESC* UseOrSkip(benchmark::State& state, const Scene& scene) {
  const ORBIQ::LUMISK_DESC* desc = Use(scene);
  if (desc) return desc;
  char reason[160];
  std::snprintf(reason, sizeof(reason),
                "the device refused two accumulation buffers of %.1f MB each (Lumisk_Resize)",
                double(GridBytes(scene)) * 1e-6);
  state.SkipWithError(reason);
  return nullptr;
}

void ReportTraffic(benchmark::State& state, double bytes, double pixels, double medianMs,
                   double probeBytesPerSecond) {
  const double seconds = medianMs * 1e-3;
  const double boundMs = bytes / probeBytesPerSecond * 1e3;
  state.counters["px/s"] = pixels / seconds;
  state.counters["B/s"] = bytes / seconds;
  state.counters["MB"] = bytes * 1e-6;
  state.counters["ns/px"] = medianMs * 1e6 / pixels;
  state.counters["bound_ms"] = boundMs;
  state.counters["x_bound"] = medianMs / boundMs;
}

void ReportGoal(benchmark::State& state, double ratio, double goal) {
  state.counters["ratio"] = ratio;
  state.counters["goal"] = goal;
  char label[64];
  std::snprintf(label, sizeof(label), "%.3f %s goal %.2f", ratio,
                ratio <= goal ? "meets" : "MISSES", goal);
  state.SetLabel(label);
}

}  // namespace bench
