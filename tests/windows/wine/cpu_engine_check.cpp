/*
 * Renders the expected frames again through the CPU engine, once for each entry of the thread
 * count table, and holds the results against the stored pixels. For each count one engine is
 * created, fed the outputs in order through Render and then released. Difference turns the first
 * channel that disagrees into a sentence, and Describe puts the call in front of it for the
 * failure list. One output buffer serves all the renders and is refilled before each.
 */
#include "cpu_engine_check.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "lumisk_cpu.h"
#include "scenario.h"

namespace wine_check {
namespace {

using namespace ORBIQ;

// One thread, a few, and one a core (0): bands of every height.
constexpr uint32_t kThreadCounts[] = {1, 2, 5, 0};
constexpr double kGammaTolerance = 1e-6;
// What the engine must overwrite.
constexpr float kUnwritten = -7.0f;

// Compares bytes, not values: 0.0f and -0.0f differ here, while a NaN matches a NaN of the same
// bits.
bool SameBits(float a, float b) {
  return memcmp(&a, &b, sizeof a) == 0;
}

// The sizes are compared first, so memcmp never reads past the shorter vector.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

bool WithinGammaTolerance(float expected, float seen) {
  // Lets equal infinities and identical NaNs pass before the finite test would refuse them.
  if (SameBits(expected, seen)) return true;
  if (!std::isfinite(expected) || !std::isfinite(seen)) return false;
  // Scaling by the larger magnitude makes the test symmetric. The allowance shrinks with the
  // values: 0 against 1e-12 fails, since only 1e-18 is allowed.
  const double scale = std::max(std::fabs(double(expected)), std::fabs(double(seen)));
  return std::fabs(double(expected) - double(seen)) <= kGammaTolerance * scale;
}

std::string Describe(const CpuFrame& frame, const CpuOutput& output, uint32_t threads) {
  return "Lumisk_RenderCpu(\"" + frame.name + "\", " + DescribeOptions(output.options) + ") on " +
         (threads ? std::to_string(threads) : std::string("one a core")) + " threads";
}

// Nine significant digits are enough to tell any two floats apart.
std::string Text(float value) {
  char text[32];
  snprintf(text, sizeof text, "%.9g", double(value));
  return text;
}

// Empty when the output is what the Linux build gave, else the first difference.
std::string Difference(const CpuFrame& frame, const CpuOutput& expected,
                       const std::vector<float>& seen) {
  const bool linear = expected.options.encoding == LUMISK_ENCODING_LINEAR;
  // The loop is bounded by `seen` alone, so expected.output must hold at least as many values.
  for (size_t i = 0; i < seen.size(); ++i) {
    if (linear ? SameBits(expected.output[i], seen[i])
               : WithinGammaTolerance(expected.output[i], seen[i]))
      continue;
    // Four channels a pixel, row by row: at width 10, index 57 is pixel 14, so (4, 1), channel 1.
    const size_t pixel = i / 4;
    return "pixel (" + std::to_string(pixel % frame.width) + ", " +
           std::to_string(pixel / frame.width) + ") channel " + std::to_string(i % 4) + " is " +
           Text(seen[i]) + ", the Linux build's " + Text(expected.output[i]);
  }
  return "";
}

LUMISK_RETURN_CODE Render(LUMISK_CPU_ENGINE* engine, const CpuFrame& input,
                          const CpuOutput& expected, std::vector<float>& output) {
  // Without the refill, a pixel the engine skipped could still hold the right value from an
  // earlier render.
  output.assign(input.color.size(), kUnwritten);
  return Lumisk_RenderCpu(engine, EngineFrameOf(input, expected.scaleExponent, output.data()),
                          expected.options);
}

}  // namespace

CpuCounts CheckCpuEngine(const CpuFrames& expected, Failures& failures) {
  CpuCounts counts;
  counts.outputs = expected.outputs.size();
  // With no outputs the loops below would compare nothing and pass.
  if (expected.outputs.empty()) failures.Add("the Linux build rendered no CPU frame");
  std::vector<float> output;
  for (uint32_t threads : kThreadCounts) {
    counts.threads.push_back(threads);
    LUMISK_CPU_ENGINE* engine = nullptr;
    if (Lumisk_CreateCpuEngine(threads, &engine) != LUMISK_RETURN_CODE_SUCCESS || !engine) {
      failures.Add("Lumisk_CreateCpuEngine(" + std::to_string(threads) + ") failed");
      continue;
    }
    // One engine for every frame, as a host keeps it: its storage follows the sizes.
    for (const CpuOutput& wanted : expected.outputs) {
      const CpuFrame& frame = expected.frames[wanted.frame];
      const LUMISK_RETURN_CODE result = Render(engine, frame, wanted, output);
      ++counts.renders;
      if (wanted.options.encoding == LUMISK_ENCODING_LINEAR) ++counts.linear;
      std::string problem = result == LUMISK_RETURN_CODE_SUCCESS
                                ? Difference(frame, wanted, output)
                                : "it returned " + std::to_string(int{result});
      if (!problem.empty())
        failures.Add(Describe(frame, wanted, threads) + ": " + problem);
      else if (wanted.options.encoding != LUMISK_ENCODING_LINEAR && SameBits(wanted.output, output))
        ++counts.gammaSameBits;
    }
    if (Lumisk_ReleaseCpuEngine(engine) != LUMISK_RETURN_CODE_SUCCESS)
      failures.Add("Lumisk_ReleaseCpuEngine failed");
  }
  return counts;
}

}  // namespace wine_check
