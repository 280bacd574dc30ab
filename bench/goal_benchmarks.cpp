// The goal ratios. Both sides of a ratio are measured in the same benchmark,
// alternating iteration by iteration, so that load from other work on the
// machine falls on both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "benchmarks.h"
#include "counters.h"
#include "passes.h"
#include "probe.h"
#include "samples.h"
#include "scene.h"
#include "traffic.h"

namespace bench {
namespace {

constexpr kit::Footprint kTent = ORBIQ::LUMISK_FOOTPRINT_TENT;

SceneSpec Uniform(float coc) {
  SceneSpec spec;
  spec.coc = coc;
  return spec;
}

// Tent frames at radius 64 against radius 1: the cost must not follow the radius.
void RadiusFlat(benchmark::State& state) {
  const auto small = SharedScene(Uniform(1)), large = SharedScene(Uniform(64));
  if (!UseOrSkip(state, *small)) return;
  Submit([&] { RenderFrame(*Use(*large), kTent); });
  Samples one, sixtyFour;
  for (auto _ : state) {
    const Timing a = Submit([&] { RenderFrame(*Use(*small), kTent); });
    const Timing b = Submit([&] { RenderFrame(*Use(*large), kTent); });
    one.Add(a);
    sixtyFour.Add(b);
    state.SetIterationTime((a.deviceMs + b.deviceMs) * 1e-3);
  }
  state.counters["r1_ms"] = one.MedianDeviceMs();
  state.counters["r64_ms"] = sixtyFour.MedianDeviceMs();
  ReportGoal(state, sixtyFour.MedianDeviceMs() / one.MedianDeviceMs(), 1.05);
}

// The block spread of a frame whose blocks all merge against the tent spread
// of the same frame, each from a cleared buffer.
void MergedSpread(benchmark::State& state, float coc) {
  const auto scene = SharedScene(Uniform(coc));
  const ORBIQ::LUMISK_DESC* desc = UseOrSkip(state, *scene);
  if (!desc) return;
  const ORBIQ::LUMISK_OPTIONS tentFootprint =
      kit::OptionsFor(kTent, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_ENCODING_GAMMA);
  const ORBIQ::LUMISK_OPTIONS blockFootprint = kit::OptionsFor(
      ORBIQ::LUMISK_FOOTPRINT_BLOCK, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_ENCODING_GAMMA);
  constexpr int kClear = 0, kSpread = 1;
  Submit([&] { RenderFrame(*desc, kTent); });
  Samples block, tent;
  for (auto _ : state) {
    Submit([&] { RecordPass(*desc, blockFootprint, kClear); });
    const Timing a = Submit([&] { RecordPass(*desc, blockFootprint, kSpread); });
    Submit([&] { RecordPass(*desc, tentFootprint, kClear); });
    const Timing b = Submit([&] { RecordPass(*desc, tentFootprint, kSpread); });
    block.Add(a);
    tent.Add(b);
    state.SetIterationTime((a.deviceMs + b.deviceMs) * 1e-3);
  }
  state.counters["block_ms"] = block.MedianDeviceMs();
  state.counters["tent_ms"] = tent.MedianDeviceMs();
  ReportGoal(state, block.MedianDeviceMs() / tent.MedianDeviceMs(), 0.3);
}

// The tent frame against the time its bytes take at the probe's bandwidth,
// the probe copying a buffer as large as one of the frame's accumulation buffers.
void FrameAgainstBound(benchmark::State& state, SceneSpec spec) {
  const auto scene = SharedScene(spec);
  const ORBIQ::LUMISK_DESC* desc = UseOrSkip(state, *scene);
  if (!desc) return;
  const double bytes = FrameBytes(
      *scene, kit::OptionsFor(kTent, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_ENCODING_GAMMA));
  BandwidthProbe probe(GridBytes(*scene));
  if (!probe.Valid()) return state.SkipWithError("the device refused the probe's buffers");
  Submit([&] { RenderFrame(*desc, kTent); });
  probe.Run();
  Samples frame, copy;
  for (auto _ : state) {
    const Timing a = Submit([&] { RenderFrame(*desc, kTent); });
    const Timing b = probe.Run();
    frame.Add(a);
    copy.Add(b);
    state.SetIterationTime((a.deviceMs + b.deviceMs) * 1e-3);
  }
  const double bytesPerMs = probe.BytesMoved() / copy.MedianDeviceMs();
  state.counters["frame_ms"] = frame.MedianDeviceMs();
  state.counters["bound_ms"] = bytes / bytesPerMs;
  state.counters["probe_B/s"] = bytesPerMs * 1e3;
  ReportGoal(state, frame.MedianDeviceMs() * bytesPerMs / bytes, 1.5);
}

// Tent frames on the realistic map at each size: the cost per pixel should
// stay flat as the pixel count grows. The ratio is the largest cost per pixel
// over the smallest.
void PixelCostFlat(benchmark::State& state, std::vector<SceneSpec> specs) {
  std::vector<std::shared_ptr<const Scene>> scenes;
  for (const SceneSpec& spec : specs) {
    scenes.push_back(SharedScene(spec));
    if (!UseOrSkip(state, *scenes.back())) return;
  }
  std::vector<Samples> samples(scenes.size());
  for (auto _ : state) {
    double total = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
      const ORBIQ::LUMISK_DESC& desc = *Use(*scenes[i]);  // resizes: not timed
      Submit([&] { RenderFrame(desc, kTent); });          // settles the new buffers
      const Timing timing = Submit([&] { RenderFrame(desc, kTent); });
      samples[i].Add(timing);
      total += timing.deviceMs;
    }
    state.SetIterationTime(total * 1e-3);
  }
  std::vector<double> perPixel;
  for (size_t i = 0; i < scenes.size(); ++i) {
    perPixel.push_back(samples[i].MedianDeviceMs() * 1e6 / double(scenes[i]->pixels()));
    state.counters["ns/px_" + std::to_string(specs[i].width)] = perPixel.back();
  }
  ReportGoal(state,
             *std::max_element(perPixel.begin(), perPixel.end()) /
                 *std::min_element(perPixel.begin(), perPixel.end()),
             1.1);
}

std::vector<SceneSpec> SizeSeries(uint32_t maxRadius,
                                  std::vector<std::pair<uint32_t, uint32_t>> sizes) {
  std::vector<SceneSpec> specs;
  for (const auto& [width, height] : sizes) {
    SceneSpec spec;
    spec.width = width;
    spec.height = height;
    spec.realistic = true;
    spec.maxRadius = maxRadius;
    specs.push_back(spec);
  }
  return specs;
}

// Each iteration holds both sides, and the ratio of two medians needs more
// samples than one median.
void Register(benchmark::internal::Benchmark* benchmark) {
  Configure(benchmark, 10);
}

}  // namespace

void RegisterGoalBenchmarks() {
  Register(benchmark::RegisterBenchmark("goal/tent_radius64_over_radius1", RadiusFlat));
  for (float coc : {8.0f, 64.0f})
    Register(benchmark::RegisterBenchmark(
        ("goal/merged_block_spread_over_tent_spread/" + SceneName(Uniform(coc))).c_str(),
        MergedSpread, coc));
  SceneSpec realistic;
  realistic.realistic = true;
  for (const SceneSpec& spec : {realistic, Uniform(1), Uniform(64)})
    Register(benchmark::RegisterBenchmark(("goal/tent_frame_over_bound/" + SceneName(spec)).c_str(),
                                          FrameAgainstBound, spec));
  // 3840x2160 at radius 64 needs 146 MB accumulation buffers, beyond the
  // 128 MiB storage-buffer limit of some devices, lavapipe among them; at
  // radius 4 all three sizes fit that limit.
  Register(benchmark::RegisterBenchmark(
      "goal/tent_cost_per_pixel_max_over_min/640x360_1920x1080_3840x2160/max:4", PixelCostFlat,
      SizeSeries(4, {{640, 360}, {1920, 1080}, {3840, 2160}})));
  Register(benchmark::RegisterBenchmark(
      "goal/tent_cost_per_pixel_max_over_min/640x360_1920x1080/max:64", PixelCostFlat,
      SizeSeries(kMaxRadius, {{640, 360}, {1920, 1080}})));
}

}  // namespace bench
