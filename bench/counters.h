// The counters a run prints, so that it shows rates and ratios, not only times.
#pragma once

#include <benchmark/benchmark.h>

#include "footprints.h"
#include "lumisk.h"
#include "scene.h"

namespace bench {

// The footprint's frame through the library's entry point.
void RenderFrame(const ORBIQ::LUMISK_DESC& desc, kit::Footprint footprint);

// Device time as the benchmark's time, in milliseconds, gathered for at least
// `seconds`: enough iterations that the medians hold on a shared machine.
void Configure(benchmark::internal::Benchmark* benchmark, double seconds);

// The descriptor for the scene's frames, or null after skipping the benchmark
// with the reason: the device refused the scene's accumulation buffers.
const ORBIQ::LUMISK_DESC* UseOrSkip(benchmark::State& state, const Scene& scene);

// For work that moves `bytes` for `pixels` in medianMs: pixels and bytes per
// second, nanoseconds per pixel, the time the bytes take at the probe's
// bandwidth (bound_ms) and the work's time as a multiple of it (x_bound).
void ReportTraffic(benchmark::State& state, double bytes, double pixels, double medianMs,
                   double probeBytesPerSecond);

// The measured ratio beside its goal, with a label saying whether it is met.
void ReportGoal(benchmark::State& state, double ratio, double goal);

}  // namespace bench
