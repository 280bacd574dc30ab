/*
 * Pads the image on all four sides by the largest radius plus a constant, and works out the grid's
 * bytes.
 */
#include "grid_geometry.h"

#include "constants.h"

namespace ORBIQ {

GridGeometry GridFor(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t maxRadius) {
  const uint32_t padding = maxRadius + kPaddingBeyondRadius;
  return {padding, sourceWidth + 2 * padding, sourceHeight + 2 * padding};
}

uint64_t GridBytes(const GridGeometry& grid, uint32_t cellBytes) {
  return uint64_t{grid.width} * grid.height * cellBytes;
}

}  // namespace ORBIQ
