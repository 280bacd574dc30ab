/*
 * Walks the parts PixelShape gives for a pixel and passes on the offsets inside four clamped
 * extents, leaving each part's value as it was before the cut.
 */
#include "cut_footprint.h"

#include <algorithm>
#include <cmath>

#include "footprint_shape.h"
#include "reference_dof.h"

namespace reference {

void ForEachCutOffset(kit::Footprint footprint, float coc, float channel, const Cuts& cuts,
                      uint32_t maxRadius, float scale,
                      const std::function<void(int dx, int dy, int64_t value)>& add,
                      const PolygonPlace* polygon) {
  for (const ShapePart& part : PixelShape(footprint, coc, maxRadius, scale, false, polygon)) {
    const int64_t value = RoundSaturated64(channel * part.factor);
    // With a halfWidth of 5, a cut of 2.5 rounds to the even 2 in the default rounding mode, and
    // kNoCut gives 5.
    auto extentOf = [&](float side) { return std::min(part.halfWidth, int(std::nearbyint(side))); };
    const int right = extentOf(cuts[0]), left = extentOf(cuts[1]), down = extentOf(cuts[2]),
              up = extentOf(cuts[3]);
    for (const WeightedOffset& offset : part.offsets)
      if (offset.dx >= -left && offset.dx <= right && offset.dy >= -up && offset.dy <= down)
        add(offset.dx, offset.dy, value);
  }
}

}  // namespace reference
