#include "counters.h"

#include <cstdio>

#include "harness.h"
#include "traffic.h"

namespace bench {

const char* VariantName(ORBIQ::Variant variant) {
  switch (variant) {
    case ORBIQ::Variant::kTent: return "tent";
    case ORBIQ::Variant::kBox: return "box";
    case ORBIQ::Variant::kBlock: return "block";
  }
  return "";
}

void RenderFrame(const ORBIQ::LUMISK_DESC& desc, ORBIQ::Variant variant) {
  ORBIQ::LUMISK_RETURN_CODE result = ORBIQ::LUMISK_RETURN_CODE_FAIL;
  switch (variant) {
    case ORBIQ::Variant::kTent: result = ORBIQ::Lumisk_Render(desc); break;
    case ORBIQ::Variant::kBox: result = ORBIQ::Lumisk_RenderBox(desc); break;
    case ORBIQ::Variant::kBlock: result = ORBIQ::Lumisk_RenderQuarterRes(desc); break;
  }
  if (result != ORBIQ::LUMISK_RETURN_CODE_SUCCESS) Fail("a frame call");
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
                double(GridFor(scene).Bytes()) * 1e-6);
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
