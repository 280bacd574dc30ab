// The calls the Windows check makes, in order: on Linux by the library on the
// recording device (tests/windows/expectations), which writes down what each
// call creates and what each frame's plan dispatches, and in lumisk.dll under
// Wine (tests/windows/wine), which compares what it sees with that, step by
// step. Both sides ask their own library for its footprints.
#pragma once

#include <stdint.h>

#include <span>
#include <string>
#include <vector>

#include "lumisk.h"

namespace wine_check {

// The frame every step is given: odd sizes, footprints leaving the image.
inline constexpr uint32_t kFrameWidth = 37;
inline constexpr uint32_t kFrameHeight = 23;
inline constexpr uint32_t kFrameMaxRadius = 9;
inline constexpr int32_t kFrameScaleExponent = 16;

enum class Call {
  kInitialize,
  kResize,
  kRender,
  kRenderBox,
  kRenderQuarterRes,
  kResizeWithOptions,
  kRenderWithOptions,
  kRelease,
};

struct Step {
  Call call;
  // What Lumisk_ResizeWithOptions and Lumisk_RenderWithOptions are given;
  // for the three frame calls, the frame they render (32-bit sums, gamma,
  // one field and their footprint).
  ORBIQ::LUMISK_OPTIONS options;
};

// The entry point's name, "Lumisk_Render".
const char* CallName(Call call);

// The three frame calls and Lumisk_RenderWithOptions.
bool RendersFrame(Call call);

// The options, "octagon, 64-bit, linear, near and far, occlusion on", the
// footprint named by the library.
std::string DescribeOptions(const ORBIQ::LUMISK_OPTIONS& options);

// The call with its options, "Lumisk_RenderWithOptions(octagon, 64-bit,
// linear, near and far, occlusion on)".
std::string Describe(const Step& step);

// What Lumisk_GetFootprintName answers for 0, 1, 2, ... up to the first value
// it does not answer with SUCCESS.
struct FootprintNames {
  std::vector<ORBIQ::LUMISK_FOOTPRINT> footprints;
  std::vector<std::string> names;
  ORBIQ::LUMISK_RETURN_CODE end;  // its answer for the value after them: UNKNOWN_OPTION
  bool nameless;                  // a SUCCESS that pointed name at null
};
FootprintNames AskFootprintNames();

// The options of one frame, every field set.
ORBIQ::LUMISK_OPTIONS OptionsOf(ORBIQ::LUMISK_FOOTPRINT footprint,
                                ORBIQ::LUMISK_PRECISION precision, ORBIQ::LUMISK_ENCODING encoding,
                                ORBIQ::LUMISK_FIELDS fields, ORBIQ::LUMISK_OCCLUSION occlusion,
                                ORBIQ::LUMISK_ALPHA alpha);

// Every setting of precision, fields, occlusion and alpha a frame can have,
// for each footprint, in both encodings: what both the GPU steps and the CPU
// frames run.
std::vector<ORBIQ::LUMISK_OPTIONS> EveryFrameOption(
    std::span<const ORBIQ::LUMISK_FOOTPRINT> footprints);

// Initialise, resize, the three frame calls; then for every frame option its
// resize (one per footprint, precision and fields) and its frame; a second
// initialise after those resizes; a frame; release.
std::vector<Step> Scenario(std::span<const ORBIQ::LUMISK_FOOTPRINT> footprints);

// Makes the step's call with the descriptor.
ORBIQ::LUMISK_RETURN_CODE Run(const Step& step, const ORBIQ::LUMISK_DESC& desc);

}  // namespace wine_check
