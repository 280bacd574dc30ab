#include "footprint_octagon.h"

#include <cmath>

namespace ORBIQ {
namespace {

bool Inside(const OctagonExtent& octagon, uint32_t x, uint32_t y) {
  return x <= octagon.b && y <= octagon.b && x + y <= octagon.a + octagon.b;
}

}  // namespace

OctagonExtent OctagonFor(uint32_t n) {
  // In single precision and truncated, as the kernel computes it.
  const float r = static_cast<float>(n) + 0.5f;
  return {static_cast<uint32_t>(r * 0.38268343f), static_cast<uint32_t>(r * 0.92387953f)};
}

uint32_t OctagonPixels(uint32_t n) {
  const OctagonExtent octagon = OctagonFor(n);
  const uint32_t side = 2 * octagon.b + 1, cut = octagon.b - octagon.a;
  return side * side - 2 * cut * (cut + 1);
}

// A pixel's two octagons add at most (1 - t) V(n) + t V(n + 1), each rounded
// up by half a unit, and V shrinks as n grows: V of the smallest radius that
// covers the offset, plus one, bounds them.
double MostOctagonAddsAt(uint32_t x, uint32_t y, const Radii& radii, double scaled) {
  for (uint32_t n = 0; n < radii.size(); ++n)
    if (radii[n] && Inside(OctagonFor(n), x, y))
      return RoundedUp(scaled / static_cast<double>(OctagonPixels(n))) + 1.0;
  return 0.0;
}

// Each of a pixel's octagons takes a share of at most 1 of V(n), largest at
// the smallest radius.
double LargestOctagonValue(const Radii& radii, double scaled) {
  for (uint32_t n = 0; n < radii.size(); ++n)
    if (radii[n]) return RoundedUp(scaled / static_cast<double>(OctagonPixels(n)));
  return 0.0;
}

double OctagonRimWeight(uint32_t maxRadius, int32_t scaleExponent) {
  // In single precision, like the kernels: f = 2^e / pixels.
  return std::nearbyint(std::ldexp(1.0f, scaleExponent) /
                        static_cast<float>(OctagonPixels(maxRadius)));
}

}  // namespace ORBIQ
