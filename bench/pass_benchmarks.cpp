// Each pass of the tent frame alone, at radius 1 and 64, the clear included so
// that the passes add up to the frame: the passes are the steps of the
// library's own plan, the grids hold what a frame leaves in them, and the
// spread starts from cleared grids as in a frame.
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

constexpr int kSpread = 1;  // the first step of every plan

void PassAlone(benchmark::State& state, kit::Footprint footprint, SceneSpec spec, int pass) {
  const auto scene = SharedScene(spec);
  const ORBIQ::LUMISK_DESC* desc = UseOrSkip(state, *scene);
  if (!desc) return;
  const ORBIQ::LUMISK_OPTIONS options =
      kit::OptionsFor(footprint, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_ENCODING_GAMMA);
  const double bytes = PassBytes(*scene, options)[pass];
  const double probe = ProbeBytesPerSecond(GridBytes(*scene));
  Submit([&] { RenderFrame(*desc, footprint); });
  Samples samples;
  for (auto _ : state) {
    if (pass == kSpread) Submit([&] { RecordPass(*desc, options, 0); });  // not timed
    TimeIteration(state, samples, [&] { RecordPass(*desc, options, pass); });
  }
  ReportTimes(state, samples);
  ReportTraffic(state, bytes, double(scene->pixels()), samples.MedianDeviceMs(), probe);
}

}  // namespace

void RegisterPassBenchmarks() {
  constexpr kit::Footprint kTent = ORBIQ::LUMISK_FOOTPRINT_TENT;
  for (float radius : {1.0f, 64.0f}) {
    SceneSpec spec;
    spec.coc = radius;
    const ORBIQ::LUMISK_OPTIONS options =
        kit::OptionsFor(kTent, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_ENCODING_GAMMA);
    for (int pass = 0; pass < PassCount(options); ++pass) {
      const std::string name = std::string("pass/") + kit::NameOf(kTent) + "/" + SceneName(spec) +
                               "/" + PassName(options, pass);
      Configure(benchmark::RegisterBenchmark(name.c_str(), PassAlone, kTent, spec, pass), 2);
    }
  }
}

}  // namespace bench
