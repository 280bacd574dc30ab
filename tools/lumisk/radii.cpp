/*
 * Turns circle-of-confusion values into whole radii, with SpreadRadius as the one rounding rule
 * behind both the largest radius and the set of radii.
 */
#include "radii.h"

#include <algorithm>
#include <cmath>

#include "lumisk.h"

namespace lumisk_tool {

uint32_t SpreadRadius(float coc, uint32_t maxRadius) {
  // NaN has to leave here: std::min would pass it on, and converting it to an integer is
  // undefined.
  if (std::isnan(coc)) return 0;
  return static_cast<uint32_t>(std::min(std::fabs(coc), static_cast<float>(maxRadius)));
}

uint32_t DefaultMaxRadius(const ScalarImage& coc) {
  uint32_t largest = 0;
  for (float value : coc.values)
    largest = std::max(largest, SpreadRadius(value, ORBIQ::LUMISK_MAX_RADIUS));
  return largest;
}

ORBIQ::Radii FrameRadii(const ScalarImage& coc, uint32_t maxRadius) {
  ORBIQ::Radii radii;
  for (float value : coc.values) {
    const uint32_t radius = SpreadRadius(value, maxRadius);
    radii.set(radius);
    // With maxRadius 8, a value of -3.7 sets 3 and 4, while 12 sets only 8.
    radii.set(std::min(radius + 1, maxRadius));
  }
  return radii;
}

}  // namespace lumisk_tool
