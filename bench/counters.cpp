/*
 * Turns measured times and byte counts into the counters and labels a benchmark prints, and holds
 * small helpers the benchmark families share. A benchmark gets its descriptor from UseOrSkip,
 * draws with RenderFrame and passes its medians to a Report function after its loop. A failed
 * frame ends the whole program through Fail, while refused buffers skip just the one benchmark.
 */
#include "counters.h"

#include <cstdio>

#include "harness.h"
#include "traffic.h"

namespace bench {

void RenderFrame(const ORBIQ::LUMISK_DESC& desc, const ORBIQ::LUMISK_OPTIONS& options) {
  if (ORBIQ::Lumisk_RenderWithOptions(desc, options) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    Fail("Lumisk_RenderWithOptions");
}

ORBIQ::LUMISK_OPTIONS OptionsAt(kit::Footprint footprint, ORBIQ::LUMISK_PRECISION precision) {
  return kit::OptionsFor(footprint, precision, ORBIQ::LUMISK_ENCODING_GAMMA);
}

std::string PrecisionSuffix(ORBIQ::LUMISK_PRECISION precision) {
  return precision == ORBIQ::LUMISK_PRECISION_64 ? "/p64" : "";
}

void Configure(benchmark::internal::Benchmark* benchmark, double seconds) {
  benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(seconds);
}

const ORBIQ::LUMISK_DESC* UseOrSkip(benchmark::State& state, const Scene& scene,
                                    const ORBIQ::LUMISK_OPTIONS& options) {
  // Null comes back only when the resize is refused; options without a sizing exit inside Use.
  const ORBIQ::LUMISK_DESC* desc = Use(scene, options);
  if (desc) return desc;
  char reason[160];
  std::snprintf(reason, sizeof(reason),
                "the device refused the accumulation buffers, %.1f MB each "
                "(Lumisk_ResizeWithOptions)",
                double(GridBytes(scene, options.precision)) * 1e-6);
  state.SkipWithError(reason);
  return nullptr;
}

void ReportTraffic(benchmark::State& state, double bytes, double atomics, double pixels,
                   double medianMs, double probeBytesPerSecond) {
  // For example, 40 MB in 4 ms with a probe of 20 GB/s gives a boundMs of 2 and an x_bound of 2.
  // Bytes, pixels, medianMs and the probe's rate all end up as divisors, so they must not be zero.
  const double seconds = medianMs * 1e-3;
  const double boundMs = bytes / probeBytesPerSecond * 1e3;
  state.counters["px/s"] = pixels / seconds;
  state.counters["B/s"] = bytes / seconds;
  state.counters["MB"] = bytes * 1e-6;
  state.counters["B/px"] = bytes / pixels;
  state.counters["atomics/px"] = atomics / pixels;
  state.counters["ns/px"] = medianMs * 1e6 / pixels;
  state.counters["bound_ms"] = boundMs;
  state.counters["x_bound"] = medianMs / boundMs;
}

namespace {

// The caller decides `meets`, since the two goals compare in opposite directions; a ratio equal to
// its goal meets either.
void ReportRatio(benchmark::State& state, double ratio, double goal, bool meets) {
  state.counters["ratio"] = ratio;
  state.counters["goal"] = goal;
  char label[64];
  std::snprintf(label, sizeof(label), "%.3f %s goal %.2f", ratio, meets ? "meets" : "MISSES", goal);
  state.SetLabel(label);
}

}  // namespace

void ReportGoal(benchmark::State& state, double ratio, double goal) {
  ReportRatio(state, ratio, goal, ratio <= goal);
}

void ReportGoalAtLeast(benchmark::State& state, double ratio, double goal) {
  ReportRatio(state, ratio, goal, ratio >= goal);
}

}  // namespace bench
