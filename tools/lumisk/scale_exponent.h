// Choosing the fixed-point scale 2^e of the library's integer accumulation:
// the library's bounds on a frame's sums (sum_bounds.h), filled in from the
// frame's own colours and radii.
#pragma once

#include <cstdint>

#include "footprints.h"
#include "image.h"
#include "polygon_shape.h"
#include "sum_bounds.h"

namespace lumisk_tool {

// The largest finite magnitude of a red, green or blue channel, and of alpha
// where the image has it, since the library sums alpha as one more channel;
// at least 1 so that the weight channel, always 1, is covered too.
double BrightestChannel(const RgbaView& image);

// What bounds the sums of the footprint's frame of these images at maxRadius:
// the radii its pixels are spread with (FrameRadii) and its brightest channel.
ORBIQ::SumBounds FrameBounds(kit::Footprint footprint, ORBIQ::LUMISK_PRECISION precision,
                             const RgbaView& colour, const ScalarImage& coc, uint32_t maxRadius,
                             ORBIQ::LUMISK_FIELDS fields,
                             const ORBIQ::PolygonShape& polygon = ORBIQ::DefaultPolygon());

}  // namespace lumisk_tool
