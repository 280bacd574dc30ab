/*
 * Builds the set of whole radii, capping the maximum at 64.
 */
#include "footprint.h"

namespace ORBIQ {

Radii RadiiUpTo(uint32_t maxRadius) {
  Radii radii;
  for (uint32_t c = 0; c <= maxRadius && c < radii.size(); ++c) radii.set(c);
  return radii;
}

}  // namespace ORBIQ
