// The CPU engine: its frame for every footprint at both precisions, and its
// goals measured against the Vulkan path's device time and against a copy of
// the bytes the frame must touch, each pair of sides alternating iteration by
// iteration so that load from other work falls on both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks.h"
#include "counters.h"
#include "footprint.h"
#include "lumisk_cpu.h"
#include "precision.h"
#include "samples.h"
#include "scale.h"
#include "scene.h"

namespace bench {
namespace {

SceneSpec Ramp() {
  SceneSpec spec;
  spec.ramp = true;
  return spec;
}

double Milliseconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// An engine and an output for the scene's frames.
class CpuFrame {
 public:
  CpuFrame(const Scene& scene, uint32_t threads) : scene_(scene), output_(scene.pixels()) {
    if (ORBIQ::Lumisk_CreateCpuEngine(threads, &engine_) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
      Fail("Lumisk_CreateCpuEngine");
  }
  ~CpuFrame() { ORBIQ::Lumisk_ReleaseCpuEngine(engine_); }

  // One frame in linear light at the scale the Vulkan benchmarks use; its wall time.
  double Run(const ORBIQ::LUMISK_OPTIONS& options) {
    ORBIQ::LUMISK_CPU_FRAME frame;
    frame.width = scene_.width();
    frame.height = scene_.height();
    frame.maxRadius = scene_.maxRadius();
    frame.scaleExponent = ScaleExponentFor(options, scene_.maxRadius());
    frame.color = scene_.color().data()->data();
    frame.colorRowBytes = scene_.width() * sizeof(kit::Rgba);
    frame.coc = scene_.coc().data();
    frame.cocRowBytes = scene_.width() * sizeof(float);
    frame.output = output_.data()->data();
    frame.outputRowBytes = scene_.width() * sizeof(kit::Rgba);
    const auto start = std::chrono::steady_clock::now();
    if (ORBIQ::Lumisk_RenderCpu(engine_, frame, options) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
      Fail("Lumisk_RenderCpu");
    return Milliseconds(start);
  }

 private:
  const Scene& scene_;
  std::vector<kit::Rgba> output_;
  ORBIQ::LUMISK_CPU_ENGINE* engine_ = nullptr;
};

ORBIQ::LUMISK_OPTIONS Linear(kit::Footprint footprint, ORBIQ::LUMISK_PRECISION precision,
                             ORBIQ::LUMISK_FIELDS fields = ORBIQ::LUMISK_FIELDS_SINGLE) {
  return kit::OptionsFor(footprint, precision, ORBIQ::LUMISK_ENCODING_LINEAR, fields);
}

// The bytes a frame must touch: the colour and coc it reads and the output it
// writes, and every cell of its grids twice read and twice written, by the
// spread that adds into it and the sweep that sums and clears it.
double TouchedBytes(const Scene& scene, const ORBIQ::LUMISK_OPTIONS& options, int grids) {
  const double padded = 2.0 * (scene.maxRadius() + 2);
  const double cells = (scene.width() + padded) * (scene.height() + padded);
  const double images = double(scene.pixels()) * (16 + 4 + 16);
  return images + 4.0 * cells * grids * ORBIQ::CellBytes(options.precision);
}

// The floor: the same bytes moved by a copy on every core, half of them read
// and half written.
class CopyFloor {
 public:
  explicit CopyFloor(double bytes)
      : size_(size_t(bytes / 2)), source_(size_, 1), target_(size_, 0) {}

  double Run() {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> copies;
    for (unsigned k = 0; k < threads; ++k)
      copies.emplace_back([&, k] {
        const size_t begin = size_ * k / threads, end = size_ * (k + 1) / threads;
        std::memcpy(target_.data() + begin, source_.data() + begin, end - begin);
      });
    for (std::thread& copy : copies) copy.join();
    return Milliseconds(start);
  }

 private:
  size_t size_;
  std::vector<char> source_, target_;
};

// The grids a frame of the footprint uses on the CPU, in one field or two.
int GridsOf(kit::Footprint footprint, ORBIQ::LUMISK_FIELDS fields) {
  const int grids = ORBIQ::FootprintFor(footprint)->integration.grids;
  return fields == ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR ? 2 * grids + 1 : grids;
}

void Frame(benchmark::State& state, ORBIQ::LUMISK_OPTIONS options) {
  const auto scene = SharedScene(Ramp());
  CpuFrame frame(*scene, 0);
  frame.Run(options);  // maps the grids' pages
  std::vector<double> times;
  for (auto _ : state) {
    times.push_back(frame.Run(options));
    state.SetIterationTime(times.back() * 1e-3);
  }
  state.counters["frame_ms"] = Median(times);
}

// The CPU frame against the same frame's device time on the Vulkan path.
void OverVulkan(benchmark::State& state, ORBIQ::LUMISK_OPTIONS options) {
  const auto scene = SharedScene(Ramp());
  const ORBIQ::LUMISK_DESC* desc = UseOrSkip(state, *scene, options);
  if (!desc) return;
  CpuFrame frame(*scene, 0);
  frame.Run(options);
  Submit([&] { RenderFrame(*desc, options); });
  std::vector<double> cpu;
  Samples vulkan;
  for (auto _ : state) {
    const double a = frame.Run(options);
    const Timing b = Submit([&] { RenderFrame(*desc, options); });
    cpu.push_back(a);
    vulkan.Add(b);
    state.SetIterationTime((a + b.deviceMs) * 1e-3);
  }
  state.counters["cpu_ms"] = Median(cpu);
  state.counters["vulkan_ms"] = vulkan.MedianDeviceMs();
  ReportGoalAtLeast(state, vulkan.MedianDeviceMs() / Median(cpu), 10.0);
}

// The CPU frame against a copy of the bytes it must touch.
void OverCopy(benchmark::State& state, ORBIQ::LUMISK_OPTIONS options) {
  const auto scene = SharedScene(Ramp());
  CpuFrame frame(*scene, 0);
  CopyFloor copy(TouchedBytes(*scene, options, GridsOf(options.footprint, options.fields)));
  frame.Run(options);
  copy.Run();
  std::vector<double> cpu, floor;
  for (auto _ : state) {
    const double a = frame.Run(options), b = copy.Run();
    cpu.push_back(a);
    floor.push_back(b);
    state.SetIterationTime((a + b) * 1e-3);
  }
  state.counters["cpu_ms"] = Median(cpu);
  state.counters["floor_ms"] = Median(floor);
  ReportGoal(state, Median(cpu) / Median(floor), 2.0);
}

struct Medians {
  double first, second;
};

// Frames of `first` with its options and of `second` with its, alternating,
// each engine once before, so that neither makes its grids in a timed frame.
Medians Alternate(benchmark::State& state, CpuFrame& first, const ORBIQ::LUMISK_OPTIONS& options,
                  CpuFrame& second, const ORBIQ::LUMISK_OPTIONS& otherOptions) {
  first.Run(options);
  second.Run(otherOptions);
  std::vector<double> firsts, seconds;
  for (auto _ : state) {
    const double a = first.Run(options), b = second.Run(otherOptions);
    firsts.push_back(a);
    seconds.push_back(b);
    state.SetIterationTime((a + b) * 1e-3);
  }
  return {Median(firsts), Median(seconds)};
}

// Frames with `options` over frames with `other` of one scene on every core,
// an engine each; each side's median under its name.
void OverOther(benchmark::State& state, const SceneSpec& spec, const ORBIQ::LUMISK_OPTIONS& options,
               const char* name, const ORBIQ::LUMISK_OPTIONS& other, const char* otherName,
               double goal) {
  const auto scene = SharedScene(spec);
  CpuFrame frame(*scene, 0), otherFrame(*scene, 0);
  const Medians medians = Alternate(state, frame, options, otherFrame, other);
  state.counters[name] = medians.first;
  state.counters[otherName] = medians.second;
  ReportGoal(state, medians.first / medians.second, goal);
}

// The frame with alpha over the same frame without it.
void AlphaOverNone(benchmark::State& state, ORBIQ::LUMISK_OPTIONS options) {
  ORBIQ::LUMISK_OPTIONS withAlpha = options;
  withAlpha.alpha = ORBIQ::LUMISK_ALPHA_ON;
  OverOther(state, Ramp(), withAlpha, "alpha_ms", options, "plain_ms", 1.35);
}

// A polygon's frame over the octagon's, on the realistic scene.
void PolygonOverOctagon(benchmark::State& state, ORBIQ::LUMISK_OPTIONS polygon,
                        ORBIQ::LUMISK_OPTIONS octagon) {
  SceneSpec spec;
  spec.realistic = true;
  OverOther(state, spec, polygon, "polygon_ms", octagon, "octagon_ms", 1.4);
}

// The frame on one thread over the frame on every core.
void Scaling(benchmark::State& state, ORBIQ::LUMISK_OPTIONS options) {
  const auto scene = SharedScene(Ramp());
  CpuFrame one(*scene, 1), all(*scene, 0);
  const Medians medians = Alternate(state, one, options, all, options);
  state.counters["one_ms"] = medians.first;
  state.counters["all_ms"] = medians.second;
  state.counters["threads"] = std::max(1u, std::thread::hardware_concurrency());
  state.SetLabel("speed-up " + std::to_string(medians.first / medians.second));
}

// An engine's first frame, which makes its storage and maps its pages, over
// the frame after it on the same engine, a new engine each iteration.
void FirstOverSteady(benchmark::State& state, ORBIQ::LUMISK_OPTIONS options) {
  const auto scene = SharedScene(Ramp());
  std::vector<double> first, steady;
  for (auto _ : state) {
    CpuFrame frame(*scene, 0);
    const double a = frame.Run(options), b = frame.Run(options);
    first.push_back(a);
    steady.push_back(b);
    state.SetIterationTime((a + b) * 1e-3);
  }
  state.counters["first_ms"] = Median(first);
  state.counters["steady_ms"] = Median(steady);
  ReportGoal(state, Median(first) / Median(steady), 1.3);
}

// Such as "octagon/p64": the footprint's name and, at 64 bits, the precision.
std::string OptionsName(const ORBIQ::LUMISK_OPTIONS& options) {
  return kit::NameOf(options.footprint) + PrecisionSuffix(options.precision);
}

void Register(benchmark::internal::Benchmark* benchmark, double seconds) {
  benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(seconds);
}

}  // namespace

void RegisterCpuBenchmarks() {
  for (kit::Footprint footprint : kit::AllFootprints())
    for (ORBIQ::LUMISK_PRECISION precision :
         {ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_PRECISION_64})
      for (ORBIQ::LUMISK_FIELDS fields :
           {ORBIQ::LUMISK_FIELDS_SINGLE, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR}) {
        const std::string name = "cpu/frame/" + OptionsName(Linear(footprint, precision)) +
                                 (fields == ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR ? "/fields" : "");
        Register(
            benchmark::RegisterBenchmark(name.c_str(), Frame, Linear(footprint, precision, fields)),
            1.0);
      }
  const ORBIQ::LUMISK_OPTIONS octagon64 =
      Linear(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_64);
  const ORBIQ::LUMISK_OPTIONS tent32 =
      Linear(ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_PRECISION_32);
  for (const ORBIQ::LUMISK_OPTIONS& options : {octagon64, tent32}) {
    const std::string suffix = OptionsName(options);
    Register(benchmark::RegisterBenchmark(("goal/cpu_over_vulkan/" + suffix).c_str(), OverVulkan,
                                          options),
             3.0);
    Register(
        benchmark::RegisterBenchmark(("goal/cpu_over_copy/" + suffix).c_str(), OverCopy, options),
        3.0);
  }
  for (const ORBIQ::LUMISK_OPTIONS& options :
       {octagon64,
        Linear(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_64,
               ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR),
        tent32})
    Register(benchmark::RegisterBenchmark(
                 ("goal/cpu_alpha_over_none/" + OptionsName(options) +
                  (options.fields == ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR ? "/fields" : ""))
                     .c_str(),
                 AlphaOverNone, options),
             3.0);
  Register(benchmark::RegisterBenchmark(("cpu/scaling/" + OptionsName(octagon64)).c_str(), Scaling,
                                        octagon64),
           3.0);
  const ORBIQ::LUMISK_OPTIONS octagon32 =
      Linear(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_32);
  for (uint32_t blades = 5; blades <= 9; ++blades) {
    ORBIQ::LUMISK_OPTIONS polygon =
        Linear(ORBIQ::LUMISK_FOOTPRINT_POLYGON, ORBIQ::LUMISK_PRECISION_32);
    polygon.blades = blades;
    polygon.rotation = 10.0f;
    Register(benchmark::RegisterBenchmark(
                 ("goal/cpu_polygon_over_octagon/" + std::to_string(blades) + "_blades").c_str(),
                 PolygonOverOctagon, polygon, octagon32),
             3.0);
  }
  Register(
      benchmark::RegisterBenchmark(("goal/cpu_first_over_steady/" + OptionsName(octagon64)).c_str(),
                                   FirstOverSteady, octagon64),
      3.0);
}

}  // namespace bench
