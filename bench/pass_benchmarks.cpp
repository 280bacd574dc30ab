// Each pass of each footprint's frame alone, at radius 1 and 64 and at both
// precisions, the clear included so that the passes add up to the frame: the passes are the steps
// of the library's own plan, the grids hold what a frame leaves in them, and the spread starts from
// cleared grids as in a frame.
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

void PassAlone(benchmark::State& state, ORBIQ::LUMISK_OPTIONS options, SceneSpec spec, int pass) {
  const auto scene = SharedScene(spec);
  const ORBIQ::LUMISK_DESC* desc = UseOrSkip(state, *scene, options);
  if (!desc) return;
  const Traffic* traffic = TrafficOf(scene, options);
  const double probe = ProbeBytesPerSecond(GridBytes(*scene, options.precision));
  Submit([&] { RenderFrame(*desc, options); });
  Samples samples;
  for (auto _ : state) {
    if (pass == kSpread) Submit([&] { RecordPass(*desc, options, 0); });  // not timed
    TimeIteration(state, samples, [&] { RecordPass(*desc, options, pass); });
  }
  ReportTimes(state, samples);
  if (traffic)
    ReportTraffic(state, traffic->passBytes[size_t(pass)], pass == kSpread ? traffic->atomics : 0.0,
                  double(scene->pixels()), samples.MedianDeviceMs(), probe);
  state.counters["scale_exp"] = desc->scaleExponent;
}

}  // namespace

void RegisterPassBenchmarks() {
  for (kit::Footprint footprint : kit::AllFootprints())
    for (float radius : {1.0f, 64.0f})
      for (ORBIQ::LUMISK_PRECISION precision :
           {ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_PRECISION_64}) {
        SceneSpec spec;
        spec.coc = radius;
        const ORBIQ::LUMISK_OPTIONS options = OptionsAt(footprint, precision);
        for (int pass = 0; pass < PassCount(options); ++pass) {
          const std::string name = std::string("pass/") + kit::NameOf(footprint) + "/" +
                                   SceneName(spec) + PrecisionSuffix(precision) + "/" +
                                   PassName(options, pass);
          Configure(benchmark::RegisterBenchmark(name.c_str(), PassAlone, options, spec, pass), 2);
        }
      }
}

}  // namespace bench
