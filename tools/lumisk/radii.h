// The whole radii the kernels take from a circle-of-confusion image: the
// --max-radius the tool uses when none is given, and the radii a frame's
// pixels are spread with, which bound its sums.
#pragma once

#include <cstdint>

#include "footprint.h"
#include "image.h"

namespace lumisk_tool {

// The radius a kernel spreads a pixel with: |coc| truncated and clamped to
// maxRadius; a value that is not a number counts as 0.
uint32_t SpreadRadius(float coc, uint32_t maxRadius);

// The largest SpreadRadius of the image at the most the library pads its
// grids for (LUMISK_MAX_RADIUS).
uint32_t DefaultMaxRadius(const ScalarImage& coc);

// Every SpreadRadius of the image, and each of them plus one (at most
// maxRadius), so that the bounds taken over the set also hold for a footprint
// that blends a pixel's radius with the next one up.
ORBIQ::Radii FrameRadii(const ScalarImage& coc, uint32_t maxRadius);

}  // namespace lumisk_tool
