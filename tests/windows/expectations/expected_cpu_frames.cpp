/*
 * Renders the test frames on one CPU engine, each with every frame option, and gathers inputs and
 * results in one CpuFrames. A frame's colours and radius and the options choose a scale exponent,
 * which is stored in the output record before the engine fills that record's pixels. Outputs refer
 * to frames by index, so the frame list is filled first and keeps its order.
 */
#include "expected_cpu_frames.h"

#include <algorithm>
#include <cmath>

#include "lumisk_cpu.h"
#include "scenario.h"
#include "sum_bounds.h"
#include "test_frames.h"

namespace wine_check {
namespace {

using namespace ORBIQ;

// The largest channel magnitude of the frame, at least 1: what the scale's
// bounds take.
double Brightest(const CpuFrame& frame) {
  double brightest = 1.0;
  // Every fourth float is alpha and does not count, nor do NaN and infinities. Magnitude counts,
  // not sign: a lone texel of -50, 7, 0 gives 50.
  for (size_t i = 0; i < frame.color.size(); ++i)
    if (i % 4 != 3 && std::isfinite(frame.color[i]))
      brightest = std::max(brightest, double(std::fabs(frame.color[i])));
  return brightest;
}

// The scale a caller picks for the frame: the finest that cannot overflow.
int32_t ScaleFor(const CpuFrame& frame, const LUMISK_OPTIONS& options) {
  SumBounds bounds;
  bounds.footprint = options.footprint;
  bounds.precision = options.precision;
  bounds.radii = RadiiUpTo(frame.maxRadius);
  bounds.maxRadius = frame.maxRadius;
  bounds.brightest = Brightest(frame);
  bounds.fields = options.fields;
  return ChooseScaleExponent(bounds).exponent;
}

LUMISK_RETURN_CODE Render(LUMISK_CPU_ENGINE* engine, const CpuFrame& input, CpuOutput& output) {
  // Sized before data() is taken, since the engine writes through that raw pointer.
  output.output.assign(input.color.size(), 0.0f);
  return Lumisk_RenderCpu(engine, EngineFrameOf(input, output.scaleExponent, output.output.data()),
                          output.options);
}

}  // namespace

bool RenderExpectedCpuFrames(uint32_t threads, CpuFrames& frames, std::string& error) {
  frames = {threads, TestFrames(), {}};
  LUMISK_CPU_ENGINE* engine = nullptr;
  if (Lumisk_CreateCpuEngine(threads, &engine) != LUMISK_RETURN_CODE_SUCCESS) {
    error = "Lumisk_CreateCpuEngine failed";
    return false;
  }
  const std::vector<LUMISK_OPTIONS> every = EveryFrameOption(AskFootprintNames().footprints);
  bool rendered = true;
  for (uint32_t index = 0; index < frames.frames.size() && rendered; ++index) {
    const CpuFrame& input = frames.frames[index];
    for (const LUMISK_OPTIONS& options : every) {
      CpuOutput output = {index, ScaleFor(input, options), options, {}};
      const LUMISK_RETURN_CODE code = Render(engine, input, output);
      if (code != LUMISK_RETURN_CODE_SUCCESS) {
        error = "Lumisk_RenderCpu returned " + std::to_string(int{code}) + " for " + input.name;
        rendered = false;
        break;
      }
      frames.outputs.push_back(std::move(output));
    }
  }
  // Released after a failed render too, but then the render's error is the one kept.
  if (Lumisk_ReleaseCpuEngine(engine) != LUMISK_RETURN_CODE_SUCCESS && rendered) {
    error = "Lumisk_ReleaseCpuEngine failed";
    rendered = false;
  }
  return rendered;
}

}  // namespace wine_check
