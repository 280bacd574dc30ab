#include "footprint_box.h"

#include <algorithm>

namespace ORBIQ {

// A box adds the same value everywhere, largest for the smallest radius that reaches.
double MostBoxAddsAt(uint32_t a, uint32_t b, const Radii& radii, double scaled) {
  for (uint32_t c = std::max(a, b); c < radii.size(); ++c)
    if (radii[c]) return RoundedUp(scaled / (2.0 * c + 1.0));
  return 0.0;
}

double LargestBoxValue(const Radii& radii, double scaled) {
  return MostBoxAddsAt(0, 0, radii, scaled);
}

double BoxRimWeight(uint32_t maxRadius, int32_t scaleExponent) {
  // In single precision, like the kernels: f = 2^e / (2c + 1).
  return std::nearbyint(std::ldexp(1.0f, scaleExponent) / static_cast<float>(2 * maxRadius + 1));
}

}  // namespace ORBIQ
