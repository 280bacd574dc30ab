// A far pixel's footprint cut by occlusion, worked out from its definition:
// the octagon or the polygon (two for a fractional radius, shares 1 - t and
// t) or the box, each keeping its uncut value, with the extent on each side
// clamped to the rounded cut.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "footprints.h"
#include "polygon_raster.h"

namespace reference {

using Cuts = std::array<float, 4>;  // right, left, down, up
constexpr float kNoCut = 65536.0f;

// Calls add(dx, dy, value) for every offset each of the pixel's shapes
// covers, with the fixed-point value it adds there to a channel of `channel`
// at `scale`; |coc| is clamped to maxRadius. An offset two shapes cover is
// called once for each. The polygon's pixel lies where `polygon` says.
void ForEachCutOffset(kit::Footprint footprint, float coc, float channel, const Cuts& cuts,
                      uint32_t maxRadius, float scale,
                      const std::function<void(int dx, int dy, int64_t value)>& add,
                      const PolygonPlace* polygon = nullptr);

}  // namespace reference
