// What --stats tells of occlusion at depth edges: the share of a frame's
// pixels whose footprint a cut clamps, found by the library's own scans.
#pragma once

#include <cstdint>

#include "footprints.h"
#include "image.h"

namespace lumisk_tool {

// The share, 0 to 1, of the frame's pixels whose footprint occlusion cuts on
// any side, at the grids' radius; 0 for a footprint that it does not cut.
double CutShare(const RgbaView& colour, const ScalarImage& coc, uint32_t maxRadius,
                kit::Footprint footprint);

}  // namespace lumisk_tool
