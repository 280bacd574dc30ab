/*
 * Lists what one pixel adds to its neighbours when its footprint is cut. It first reduces the
 * footprint to one or two shapes with their shares of the scale, then walks each shape's clamped
 * rectangle and reports the offsets inside it. A cut only drops offsets: the value is fixed from
 * the uncut shape beforehand and is not spread over those that remain.
 */
#include "cut_footprint.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "octagon_shape.h"
#include "reference_dof.h"

namespace reference {

void ForEachCutOffset(kit::Footprint footprint, float coc, float channel, const Cuts& cuts,
                      uint32_t maxRadius, float scale,
                      const std::function<void(int dx, int dy, int64_t value)>& add) {
  const float radius = std::min(std::fabs(coc), float(maxRadius));
  struct Shape {
    int extent;
    float share;  // of the scale, before the channel
    bool octagon;
    int n;
  };
  std::vector<Shape> shapes;
  if (footprint == ORBIQ::LUMISK_FOOTPRINT_OCTAGON) {
    const int n = int(radius);
    const float t = radius - float(n);
    // A radius of 2.25 gives octagons 2 and 3 with shares 0.75 and 0.25; a whole radius leaves the
    // second share at 0, and it is skipped.
    for (const auto& [whole, share] : {std::pair{n, 1.0f - t}, std::pair{n + 1, t}}) {
      if (share == 0.0f) continue;
      shapes.push_back(
          {OctagonHalfWidth(whole), scale * share / float(OctagonPixels(whole)), true, whole});
    }
  } else {
    const int c = int(radius);
    shapes.push_back({c, scale / float(2 * c + 1), false, c});
  }
  for (const Shape& shape : shapes) {
    const int64_t value = RoundSaturated64(channel * shape.share);
    auto extentOf = [&](float side) { return std::min(shape.extent, int(std::nearbyint(side))); };
    const int right = extentOf(cuts[0]), left = extentOf(cuts[1]), down = extentOf(cuts[2]),
              up = extentOf(cuts[3]);
    for (int dy = -up; dy <= down; ++dy)
      for (int dx = -left; dx <= right; ++dx)
        if (!shape.octagon || InsideOctagon(shape.n, dx, dy)) add(dx, dy, value);
  }
}

}  // namespace reference
