// Complete frames: each variant by radius and on the realistic map at both
// precisions, the tent variant at three sizes, and the bandwidth probe those
// frames are set against.
#include <benchmark/benchmark.h>

#include "benchmarks.h"
#include "counters.h"
#include "passes.h"
#include "probe.h"
#include "samples.h"
#include "scene.h"
#include "traffic.h"

namespace bench {
namespace {

// The least time gathered for each benchmark here, in seconds, passed on by Configure as MinTime.
constexpr double kSeconds = 2;
constexpr float kRadii[] = {0, 1, 2, 4, 8, 16, 32, 64};

// The size series at the full radius and at a radius small enough that the
// padding hardly adds to the buffers, and that 3840x2160 fits devices whose
// storage buffers are limited to 128 MiB.
constexpr uint32_t kSizeRadii[] = {kMaxRadius, 4};
constexpr uint32_t kSizes[][2] = {{640, 360}, {1920, 1080}, {3840, 2160}};
constexpr ORBIQ::LUMISK_PRECISION kPrecisions[] = {ORBIQ::LUMISK_PRECISION_32,
                                                   ORBIQ::LUMISK_PRECISION_64};

// Times one variant's frame on one scene and sets its median against the probe's bandwidth. Sizing
// the buffers, counting the traffic and probing all come before the loop, so that the loop times
// frames alone.
void Frame(benchmark::State& state, ORBIQ::LUMISK_OPTIONS options, SceneSpec spec) {
  const auto scene = SharedScene(spec);
  // This is the harness's single shared descriptor, which a later Use for another scene rewrites.
  const ORBIQ::LUMISK_DESC* desc = UseOrSkip(state, *scene, options);
  if (!desc) return;
  const Traffic* traffic = TrafficOf(scene, options);
  // The bandwidth is taken at the size of one accumulation buffer, so that the bound comes from
  // copies of a comparable size.
  const double probe = ProbeBytesPerSecond(GridBytes(*scene, options.precision));
  Submit([&] { RenderFrame(*desc, options); });  // not timed: settles the grids' pages
  Samples samples;
  for (auto _ : state) TimeIteration(state, samples, [&] { RenderFrame(*desc, options); });
  ReportTimes(state, samples);
  // Without traffic the times are still reported; only the rates and the bound are left out.
  if (traffic)
    ReportTraffic(state, traffic->Bytes(), traffic->atomics, double(scene->pixels()),
                  samples.MedianDeviceMs(), probe);
  state.counters["scale_exp"] = desc->scaleExponent;
}

void Probe(benchmark::State& state, uint64_t bytes) {
  BandwidthProbe probe(bytes);
  if (!probe.Valid()) return state.SkipWithError("the device refused the probe's buffers");
  // Not timed, like the first frame in Frame, so that the samples start with buffers already used
  // once.
  probe.Run();
  Samples samples;
  for (auto _ : state) TimeIteration(state, samples, [&] { probe.Run(); });
  ReportTimes(state, samples);
  // The median is in milliseconds: 160 MB moved in 8 ms gives 20e9 B/s.
  state.counters["B/s"] = probe.BytesMoved() / (samples.MedianDeviceMs() * 1e-3);
  state.counters["MB"] = probe.BytesMoved() * 1e-6;
}

// RegisterBenchmark keeps copies of the options and the spec, so the callers' loop variables may
// go out of scope before the benchmark runs.
void Register(const std::string& name, const ORBIQ::LUMISK_OPTIONS& options, SceneSpec spec) {
  Configure(benchmark::RegisterBenchmark(name.c_str(), Frame, options, spec), kSeconds);
}

}  // namespace

void RegisterFrameBenchmarks() {
  // Two precisions, two radii and three sizes make 12 probes. They are named by the grid's size,
  // not the frame's, because the grid also depends on the radius.
  for (ORBIQ::LUMISK_PRECISION precision : kPrecisions)
    for (uint32_t radius : kSizeRadii)
      for (const auto& size : kSizes) {
        const ORBIQ::GridGeometry grid = ORBIQ::GridFor(size[0], size[1], radius);
        const std::string name = "probe/copy/grid:" + std::to_string(grid.width) + "x" +
                                 std::to_string(grid.height) + PrecisionSuffix(precision);
        Configure(benchmark::RegisterBenchmark(name.c_str(), Probe,
                                               ORBIQ::GridBytes(grid, ORBIQ::CellBytes(precision))),
                  kSeconds);
      }
  for (kit::Footprint footprint : kit::AllFootprints())
    for (ORBIQ::LUMISK_PRECISION precision : kPrecisions) {
      const ORBIQ::LUMISK_OPTIONS options = OptionsAt(footprint, precision);
      const std::string prefix = std::string("frame/") + kit::NameOf(footprint) + "/";
      for (float radius : kRadii) {
        SceneSpec spec;
        // Only coc changes along this series; the size and maxRadius keep their defaults, so
        // differences in time come from coc alone.
        spec.coc = radius;
        Register(prefix + SceneName(spec) + PrecisionSuffix(precision), options, spec);
      }
      SceneSpec realistic;
      realistic.realistic = true;
      Register(prefix + SceneName(realistic) + PrecisionSuffix(precision), options, realistic);
    }
  // Where the device refuses the buffers, as it may for 3840x2160 at the full radius, Frame skips
  // that entry with the reason and the rest of the series still runs.
  for (uint32_t radius : kSizeRadii)
    for (const auto& size : kSizes) {
      SceneSpec spec;
      spec.width = size[0];
      spec.height = size[1];
      spec.realistic = true;
      spec.maxRadius = radius;
      Register("size/tent/" + SceneName(spec),
               OptionsAt(ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_PRECISION_32), spec);
    }
}

}  // namespace bench
