// The counters a run prints, so that it shows rates and ratios, not only times.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "footprints.h"
#include "lumisk.h"
#include "scene.h"

namespace bench {

// The frame of the options through Lumisk_RenderWithOptions, which the three
// frame calls are at 32 bits with gamma.
void RenderFrame(const ORBIQ::LUMISK_DESC& desc, const ORBIQ::LUMISK_OPTIONS& options);

// The footprint's options at that precision, gamma-encoded.
ORBIQ::LUMISK_OPTIONS OptionsAt(kit::Footprint footprint, ORBIQ::LUMISK_PRECISION precision);

// "" at 32 bits, "/p64" at 64: what names the precision in a benchmark's name.
std::string PrecisionSuffix(ORBIQ::LUMISK_PRECISION precision);

// Device time as the benchmark's time, in milliseconds, gathered for at least
// `seconds`: enough iterations that the medians hold on a shared machine.
void Configure(benchmark::internal::Benchmark* benchmark, double seconds);

// The descriptor for the scene's frames with these options, or null after
// skipping the benchmark with the reason: the device refused the scene's
// accumulation buffers.
const ORBIQ::LUMISK_DESC* UseOrSkip(benchmark::State& state, const Scene& scene,
                                    const ORBIQ::LUMISK_OPTIONS& options);

// For work that moves `bytes` and makes `atomics` atomic additions for
// `pixels` in medianMs: pixels and bytes per second, bytes and atomics per
// pixel, nanoseconds per pixel, the time the bytes take at the probe's
// bandwidth (bound_ms) and the work's time as a multiple of it (x_bound).
void ReportTraffic(benchmark::State& state, double bytes, double atomics, double pixels,
                   double medianMs, double probeBytesPerSecond);

// The measured ratio beside its goal, with a label saying whether it is met.
void ReportGoal(benchmark::State& state, double ratio, double goal);
// The same for a goal the ratio must reach rather than stay under.
void ReportGoalAtLeast(benchmark::State& state, double ratio, double goal);

}  // namespace bench
