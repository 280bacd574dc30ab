// The octagon footprint rasterised directly: every pixel's octagons visited
// offset by offset and their fixed-point values summed exactly, with no
// deltas and no running sums.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lumisk.h"
#include "reference_dof.h"

namespace reference {

// The grid's cells as exact sums (r, g, b, w), before any wrapping: a 32-bit
// grid holds their low 32 bits, a 64-bit grid their low 64.
struct ExactGrid {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t padding = 0;
  std::vector<std::array<int64_t, 4>> sums;
  // Cells covered by a pixel whose fixed-point value a one-ulp difference in
  // the GPU's division may change.
  std::vector<bool> ambiguous;
};

// Offset (x, y) lies in the octagon of whole radius n.
bool InsideOctagon(int n, int x, int y);

// Every pixel of the image spread over its octagons, as the kernels round it.
ExactGrid AccumulateOctagons(const Image& image, const Settings& settings,
                             ORBIQ::LUMISK_PRECISION precision);

}  // namespace reference
