/*
 * Builds footprints by brute force: each shape tests or weighs the offsets of a square around the
 * pixel and lists those it covers. PixelShape first reduces the coc to a clamped radius, then
 * picks the shape, splitting a fractional radius into two parts. Every part carries its share
 * twice, in single precision times the scale and in double precision without it.
 */
#include "footprint_shape.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "octagon_shape.h"

namespace reference {
namespace {

// The tent of half-width c: (c + 1 - |i|)(c + 1 - |j|) at (i, j), its value
// scale / (c + 1)^4, formed as the kernels form it.
ShapePart Tent(int c, float scale) {
  // R is the weight at the centre along one axis. For c = 1 the rows are 1 2 1, 2 4 2, 1 2 1,
  // which sum to 16 = R^4, so the tent's total weight is one.
  const int R = c + 1;
  float q = static_cast<float>(R);
  q = q * q;
  q = q * q;
  ShapePart part{scale / q, 1.0 / std::pow(double(R), 4.0), c, {}};
  for (int j = -c; j <= c; ++j)
    for (int i = -c; i <= c; ++i)
      part.offsets.push_back({i, j, int64_t{R - std::abs(i)} * (R - std::abs(j))});
  return part;
}

// The box of side 2c + 1, V = scale / side, or scale / side^2 for a unit weight.
ShapePart Box(int c, float scale, bool unitWeight) {
  const float side = static_cast<float>(2 * c + 1);
  const double exactSide = 2.0 * c + 1.0;
  // For c = 1 the nine offsets add up to scale with a unit weight, and to 3 * scale without it.
  ShapePart part{unitWeight ? scale / (side * side) : scale / side,
                 unitWeight ? 1.0 / (exactSide * exactSide) : 1.0 / exactSide,
                 c,
                 {}};
  for (int j = -c; j <= c; ++j)
    for (int i = -c; i <= c; ++i) part.offsets.push_back({i, j, 1});
  return part;
}

// `share` of a unit weight flat over the octagon of whole radius n.
ShapePart Octagon(int n, float share, float scale) {
  const int64_t pixels = OctagonPixels(n);
  const int b = OctagonHalfWidth(n);
  ShapePart part{scale * share / static_cast<float>(pixels), double(share) / double(pixels), b, {}};
  for (int j = -b; j <= b; ++j)
    for (int i = -b; i <= b; ++i)
      if (InsideOctagon(n, i, j)) part.offsets.push_back({i, j, 1});
  return part;
}

// `share` of a unit weight flat over the polygon of whole radius n.
ShapePart Polygon(const PolygonPlace& place, int n, float share, float scale) {
  // The factor and share stay zero until the scan has counted the covered pixels, since both
  // divide by that count.
  ShapePart part{0.0f, 0.0, n + 2, {}};
  for (int j = -(n + 2); j <= n + 2; ++j)
    for (int i = -(n + 2); i <= n + 2; ++i)
      if (InsideSnappedPolygon(place, n, i, j)) part.offsets.push_back({i, j, 1});
  const auto pixels = static_cast<int64_t>(part.offsets.size());
  part.factor = scale * share / static_cast<float>(pixels);
  part.share = double(share) / double(pixels);
  return part;
}

}  // namespace

int WholeRadius(float coc, uint32_t maxRadius) {
  return static_cast<int>(FractionalRadius(coc, maxRadius));
}

float FractionalRadius(float coc, uint32_t maxRadius) {
  // This test must come first: fmin returns its other operand for a NaN, which would turn it into
  // maxRadius.
  if (std::isnan(coc)) return 0.0f;
  return std::fmin(std::fabs(coc), static_cast<float>(maxRadius));
}

std::vector<ShapePart> PixelShape(kit::Footprint footprint, float coc, uint32_t maxRadius,
                                  float scale, bool near, const PolygonPlace* polygon) {
  switch (footprint) {
    case ORBIQ::LUMISK_FOOTPRINT_TENT:
    case ORBIQ::LUMISK_FOOTPRINT_BLOCK: return {Tent(WholeRadius(coc, maxRadius), scale)};
    case ORBIQ::LUMISK_FOOTPRINT_BOX: return {Box(WholeRadius(coc, maxRadius), scale, near)};
    case ORBIQ::LUMISK_FOOTPRINT_OCTAGON: {
      const float radius = FractionalRadius(coc, maxRadius);
      const int n = static_cast<int>(radius);
      const float t = radius - static_cast<float>(n);
      std::vector<ShapePart> parts;
      // A coc of -3.25 gives radius 3 with share 0.75 and radius 4 with 0.25. A whole radius has t
      // = 0 and yields one part, so a coc clamped to maxRadius never asks for maxRadius + 1.
      for (const auto& [whole, share] : {std::pair{n, 1.0f - t}, std::pair{n + 1, t}})
        if (share != 0.0f) parts.push_back(Octagon(whole, share, scale));
      return parts;
    }
    case ORBIQ::LUMISK_FOOTPRINT_POLYGON: {
      const float radius = FractionalRadius(coc, maxRadius);
      const int n = static_cast<int>(radius);
      const float t = radius - static_cast<float>(n);
      std::vector<ShapePart> parts;
      // The place is dereferenced here, so this footprint needs a non-null `polygon`.
      for (const auto& [whole, share] : {std::pair{n, 1.0f - t}, std::pair{n + 1, t}})
        if (share != 0.0f) parts.push_back(Polygon(*polygon, whole, share, scale));
      return parts;
    }
  }
  return {};
}

ShapePart FillShape(uint32_t maxRadius, float scale) {
  return Box(static_cast<int>(maxRadius), scale, true);
}

}  // namespace reference
