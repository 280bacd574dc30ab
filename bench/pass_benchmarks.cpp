// Each pass of the tent frame alone, at radius 1 and 64, the clear included so
// that the passes add up to the frame: the accumulation buffers hold what a
// frame leaves in them, and the spread starts from a cleared buffer as in a
// frame.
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

constexpr Pass kPasses[] = {Pass::kClear, Pass::kSpread, Pass::kIntegrateFirst,
                            Pass::kIntegrateSecond, Pass::kResolve};

double BytesOf(const PassBytes& bytes, Pass pass) {
  switch (pass) {
    case Pass::kClear: return bytes.clear;
    case Pass::kSpread: return bytes.spread;
    case Pass::kIntegrateFirst: return bytes.integrateFirst;
    case Pass::kIntegrateSecond: return bytes.integrateSecond;
    case Pass::kResolve: return bytes.resolve;
  }
  return 0;
}

void PassAlone(benchmark::State& state, ORBIQ::Variant variant, SceneSpec spec, Pass pass) {
  const auto scene = SharedScene(spec);
  const ORBIQ::LUMISK_DESC* desc = UseOrSkip(state, *scene);
  if (!desc) return;
  const double bytes = BytesOf(FrameBytes(*scene, variant), pass);
  const double probe = ProbeBytesPerSecond(GridFor(*scene).Bytes());
  Submit([&] { RenderFrame(*desc, variant); });
  Samples samples;
  for (auto _ : state) {
    if (pass == Pass::kSpread)
      Submit([&] { RecordPass(*desc, variant, Pass::kClear); });  // not timed
    TimeIteration(state, samples, [&] { RecordPass(*desc, variant, pass); });
  }
  ReportTimes(state, samples);
  ReportTraffic(state, bytes, double(scene->pixels()), samples.MedianDeviceMs(), probe);
}

}  // namespace

void RegisterPassBenchmarks() {
  for (float radius : {1.0f, 64.0f}) {
    SceneSpec spec;
    spec.coc = radius;
    for (Pass pass : kPasses) {
      const std::string name = "pass/tent/" + SceneName(spec) + "/" + PassName(pass);
      Configure(
          benchmark::RegisterBenchmark(name.c_str(), PassAlone, ORBIQ::Variant::kTent, spec, pass),
          2);
    }
  }
}

}  // namespace bench
