// The --max-radius the tool uses when none is given.
#pragma once

#include <cstdint>

#include "image.h"

namespace lumisk_tool {

constexpr uint32_t kLargestRadius = 64;  // the most the library pads its buffers for

// The largest radius the kernels would take from the image, |coc| truncated,
// at most kLargestRadius; values that are not numbers count as 0.
uint32_t DefaultMaxRadius(const ScalarImage& coc);

}  // namespace lumisk_tool
