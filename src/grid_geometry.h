// The padded accumulation grid an image is blurred in: the image sits inside a
// border wide enough for the largest footprint, so that no tap leaves the grid.
#pragma once

#include <stdint.h>

namespace ORBIQ {

struct GridGeometry {
  uint32_t padding;  // border on every side: maxRadius + kPaddingBeyondRadius
  uint32_t width;    // sourceWidth + 2 x padding
  uint32_t height;   // sourceHeight + 2 x padding
};

// In unsigned 32-bit arithmetic, as the state stores it; sizes the entry
// points accept never wrap.
GridGeometry GridFor(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t maxRadius);

// The bytes of one grid of cells of cellBytes each, in 64 bits.
uint64_t GridBytes(const GridGeometry& grid, uint32_t cellBytes);

}  // namespace ORBIQ
