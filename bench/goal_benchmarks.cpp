// The goal ratios. Both sides of a ratio are measured in the same benchmark,
// alternating iteration by iteration, so that load from other work on the
// machine falls on both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "benchmarks.h"
#include "counters.h"
#include "passes.h"
#include "probe.h"
#include "samples.h"
#include "scale.h"
#include "scene.h"
#include "traffic.h"

namespace bench {
namespace {

constexpr kit::Footprint kTent = ORBIQ::LUMISK_FOOTPRINT_TENT;
const ORBIQ::LUMISK_OPTIONS kTent32 = OptionsAt(kTent, ORBIQ::LUMISK_PRECISION_32);
const ORBIQ::LUMISK_OPTIONS kTent64 = OptionsAt(kTent, ORBIQ::LUMISK_PRECISION_64);

SceneSpec Uniform(float coc) {
  SceneSpec spec;
  spec.coc = coc;
  return spec;
}

// Frames at radius 64 against radius 1 with the same options: the cost must
// not follow the radius.
void RadiusFlat(benchmark::State& state, ORBIQ::LUMISK_OPTIONS options) {
  const auto small = SharedScene(Uniform(1)), large = SharedScene(Uniform(64));
  if (!UseOrSkip(state, *small, options)) return;
  Submit([&] { RenderFrame(*Use(*large, options), options); });
  Samples one, sixtyFour;
  for (auto _ : state) {
    const Timing a = Submit([&] { RenderFrame(*Use(*small, options), options); });
    const Timing b = Submit([&] { RenderFrame(*Use(*large, options), options); });
    one.Add(a);
    sixtyFour.Add(b);
    state.SetIterationTime((a.deviceMs + b.deviceMs) * 1e-3);
  }
  state.counters["r1_ms"] = one.MedianDeviceMs();
  state.counters["r64_ms"] = sixtyFour.MedianDeviceMs();
  ReportGoal(state, sixtyFour.MedianDeviceMs() / one.MedianDeviceMs(), 1.05);
}

// Tent frames of one scene with 64-bit sums against 32-bit ones. The grids
// are resized between the two, so the sides swap order every iteration (32,
// 64, 64, 32, ...) to resize once per iteration, and a frame after each
// resize, not timed, settles the new grids' pages.
void PrecisionCost(benchmark::State& state, SceneSpec spec) {
  const auto scene = SharedScene(spec);
  if (!UseOrSkip(state, *scene, kTent64) || !UseOrSkip(state, *scene, kTent32)) return;
  ORBIQ::LUMISK_PRECISION sized = ORBIQ::LUMISK_PRECISION_32;
  const auto timeFrame = [&](const ORBIQ::LUMISK_OPTIONS& options) {
    const ORBIQ::LUMISK_DESC* desc = Use(*scene, options);
    if (!desc) Fail("Lumisk_ResizeWithOptions");
    if (options.precision != sized) Submit([&] { RenderFrame(*desc, options); });
    sized = options.precision;
    return Submit([&] { RenderFrame(*desc, options); });
  };
  timeFrame(kTent32);
  Samples p32, p64;
  bool thirtyTwoFirst = true;
  for (auto _ : state) {
    const ORBIQ::LUMISK_OPTIONS& first = thirtyTwoFirst ? kTent32 : kTent64;
    const ORBIQ::LUMISK_OPTIONS& second = thirtyTwoFirst ? kTent64 : kTent32;
    const Timing a = timeFrame(first), b = timeFrame(second);
    (thirtyTwoFirst ? p32 : p64).Add(a);
    (thirtyTwoFirst ? p64 : p32).Add(b);
    thirtyTwoFirst = !thirtyTwoFirst;
    state.SetIterationTime((a.deviceMs + b.deviceMs) * 1e-3);
  }
  state.counters["p32_ms"] = p32.MedianDeviceMs();
  state.counters["p64_ms"] = p64.MedianDeviceMs();
  state.counters["scale_exp"] = ScaleExponentFor(kTent64, spec.maxRadius);
  ReportGoal(state, p64.MedianDeviceMs() / p32.MedianDeviceMs(), 1.6);
}

// Frames of one scene with two sets of options at the same precision,
// alternating; the first set's resize serves both (it needs the more grids).
void OptionsCost(benchmark::State& state, SceneSpec spec, ORBIQ::LUMISK_OPTIONS numerator,
                 ORBIQ::LUMISK_OPTIONS denominator, double goal) {
  const auto scene = SharedScene(spec);
  const ORBIQ::LUMISK_DESC* desc = UseOrSkip(state, *scene, numerator);
  if (!desc || Use(*scene, denominator) != desc) return;
  Submit([&] { RenderFrame(*desc, numerator); });
  Submit([&] { RenderFrame(*desc, denominator); });
  Samples top, bottom;
  for (auto _ : state) {
    const Timing a = Submit([&] { RenderFrame(*desc, numerator); });
    const Timing b = Submit([&] { RenderFrame(*desc, denominator); });
    top.Add(a);
    bottom.Add(b);
    state.SetIterationTime((a.deviceMs + b.deviceMs) * 1e-3);
  }
  state.counters["numerator_ms"] = top.MedianDeviceMs();
  state.counters["denominator_ms"] = bottom.MedianDeviceMs();
  ReportGoal(state, top.MedianDeviceMs() / bottom.MedianDeviceMs(), goal);
}

// The block spread of a frame whose blocks all merge against the tent spread
// of the same frame, each from a cleared buffer.
void MergedSpread(benchmark::State& state, float coc) {
  const auto scene = SharedScene(Uniform(coc));
  const ORBIQ::LUMISK_OPTIONS tentFootprint = kTent32;
  const ORBIQ::LUMISK_OPTIONS blockFootprint =
      OptionsAt(ORBIQ::LUMISK_FOOTPRINT_BLOCK, ORBIQ::LUMISK_PRECISION_32);
  // Both footprints use the same grids, so one resize serves the two.
  const ORBIQ::LUMISK_DESC* desc = UseOrSkip(state, *scene, blockFootprint);
  if (!desc) return;
  constexpr int kClear = 0, kSpread = 1;
  Submit([&] { RenderFrame(*desc, tentFootprint); });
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
  const ORBIQ::LUMISK_DESC* desc = UseOrSkip(state, *scene, kTent32);
  if (!desc) return;
  const double bytes = TrafficOf(scene, kTent32)->Bytes();
  BandwidthProbe probe(GridBytes(*scene, ORBIQ::LUMISK_PRECISION_32));
  if (!probe.Valid()) return state.SkipWithError("the device refused the probe's buffers");
  Submit([&] { RenderFrame(*desc, kTent32); });
  probe.Run();
  Samples frame, copy;
  for (auto _ : state) {
    const Timing a = Submit([&] { RenderFrame(*desc, kTent32); });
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
    if (!UseOrSkip(state, *scenes.back(), kTent32)) return;
  }
  std::vector<Samples> samples(scenes.size());
  for (auto _ : state) {
    double total = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
      const ORBIQ::LUMISK_DESC& desc = *Use(*scenes[i], kTent32);  // resizes: not timed
      Submit([&] { RenderFrame(desc, kTent32); });                 // settles the new buffers
      const Timing timing = Submit([&] { RenderFrame(desc, kTent32); });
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
  Register(benchmark::RegisterBenchmark("goal/tent_radius64_over_radius1", RadiusFlat, kTent32));
  Register(
      benchmark::RegisterBenchmark("goal/tent_radius64_over_radius1/p64", RadiusFlat, kTent64));
  Register(benchmark::RegisterBenchmark(
      ("goal/tent_p64_over_p32/" + SceneName(Uniform(64))).c_str(), PrecisionCost, Uniform(64)));
  for (ORBIQ::LUMISK_PRECISION precision :
       {ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_PRECISION_64}) {
    const std::string suffix = PrecisionSuffix(precision);
    const ORBIQ::LUMISK_OPTIONS octagon = OptionsAt(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, precision);
    const ORBIQ::LUMISK_OPTIONS tent = OptionsAt(kTent, precision);
    Register(benchmark::RegisterBenchmark(("goal/octagon_radius64_over_radius1" + suffix).c_str(),
                                          RadiusFlat, octagon));
    Register(benchmark::RegisterBenchmark(
        ("goal/octagon_over_tent/" + SceneName(Uniform(64)) + suffix).c_str(), OptionsCost,
        Uniform(64), octagon, tent, 2.5));
    // Every pixel behind the focus plane: each spreads its fill besides its footprint.
    for (const ORBIQ::LUMISK_OPTIONS& single : {octagon, tent}) {
      ORBIQ::LUMISK_OPTIONS layered = single;
      layered.fields = ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR;
      Register(benchmark::RegisterBenchmark(
          (std::string("goal/") + kit::NameOf(single.footprint) + "_near_and_far_over_one_field/" +
           SceneName(Uniform(64)) + suffix)
              .c_str(),
          OptionsCost, Uniform(64), layered, single, 2.2));
    }
    // Occlusion's scans and cut spreads against the same fields without them:
    // the signed scene has near, focus and far pixels to cut by, the uniform
    // one nothing but far pixels.
    ORBIQ::LUMISK_OPTIONS fields = octagon;
    fields.fields = ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR;
    ORBIQ::LUMISK_OPTIONS occluded = fields;
    occluded.occlusion = ORBIQ::LUMISK_OCCLUSION_ON;
    SceneSpec signedScene;
    signedScene.realistic = true;
    for (const SceneSpec& spec : {signedScene, Uniform(64)})
      Register(benchmark::RegisterBenchmark(
          ("goal/octagon_occlusion_over_near_and_far/" + SceneName(spec) + suffix).c_str(),
          OptionsCost, spec, occluded, fields, 1.3));
  }
  // A bladed aperture against the octagon, on the realistic scene: a
  // polygon's resize has the octagon's grids among its planes. At 960 x 540,
  // whose nine planes fit one of lavapipe's storage buffers.
  SceneSpec mixed;
  mixed.realistic = true;
  mixed.width = 960;
  mixed.height = 540;
  for (uint32_t blades = 5; blades <= 9; ++blades) {
    ORBIQ::LUMISK_OPTIONS polygon =
        OptionsAt(ORBIQ::LUMISK_FOOTPRINT_POLYGON, ORBIQ::LUMISK_PRECISION_32);
    polygon.blades = blades;
    polygon.rotation = 10.0f;
    Register(benchmark::RegisterBenchmark(
        ("goal/polygon_over_octagon/" + std::to_string(blades) + "_blades/" + SceneName(mixed))
            .c_str(),
        OptionsCost, mixed, polygon,
        OptionsAt(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_32), 1.4));
  }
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
