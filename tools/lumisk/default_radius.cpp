/*
 * Finds the largest circle of confusion by magnitude, in front of the focus or behind it, as a
 * whole radius.
 */
#include "default_radius.h"

#include <algorithm>
#include <cmath>

namespace lumisk_tool {

uint32_t DefaultMaxRadius(const ScalarImage& coc) {
  float largest = 0.0f;
  for (float value : coc.values)
    if (!std::isnan(value)) largest = std::max(largest, std::fabs(value));
  // The cap comes before the cast, since converting an infinite float to an integer is undefined.
  return static_cast<uint32_t>(std::min(largest, static_cast<float>(kLargestRadius)));
}

}  // namespace lumisk_tool
