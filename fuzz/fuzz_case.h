// What one fuzzer input asks for: a small colour and coc image, an output
// texture at least as large, the descriptor's radius and exponent, and a
// sequence of calls and descriptor changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lumisk.h"
#include "reference_dof.h"

namespace fuzz {

enum class Action : uint8_t {
  kInitialize,
  kResize,
  kRender,  // the frame calls, in the order of kit::Footprint
  kRenderBox,
  kRenderQuarterRes,
  kRelease,
  kSetWidth,        // value: the new sourceWidth
  kSetHeight,       // value: the new sourceHeight
  kSetRadius,       // value: the new maxRadius
  kSetExponent,     // value: the new scaleExponent's bits
  kToggleNull,      // value: which pointer (see NullTarget) to null or put back
  kFailAllocation,  // value: which allocation from now fails
  kGetVersion,      // value: bit i set nulls the ith pointer
  // Both take the step's options, as a caller of their structSize lays them out.
  kResizeWithOptions,
  kRenderWithOptions,
  kLast = kRenderWithOptions,
};

enum class NullTarget : uint32_t { kDevice, kContext, kColor, kCoc, kResult, kLast = kResult };

struct Step {
  Action action;
  uint32_t value;
  // Mostly a footprint of the kit's list with either precision, encoding,
  // fields and occlusion; now and then a structSize of another version or a
  // value no version knows.
  ORBIQ::LUMISK_OPTIONS options = {};
};

struct FuzzCase {
  reference::Image image;
  uint32_t outputWidth = 0, outputHeight = 0;
  uint32_t maxRadius = 0;
  int32_t scaleExponent = 0;
  std::vector<Step> steps;
};

// Any input decodes to a case: data that runs out reads as zeros.
FuzzCase DecodeFuzzCase(const uint8_t* data, size_t size);

}  // namespace fuzz
