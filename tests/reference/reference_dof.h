// An independent CPU model of the effect, used as the oracle for the GPU
// result: every pixel's footprint is added directly, element by element, in
// 64-bit integers, with no deltas and no running sums.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "footprints.h"

namespace reference {

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<std::array<float, 4>> color;  // row-major RGBA
  std::vector<float> coc;                   // row-major, pixels
};

struct Settings {
  uint32_t maxRadius = 0;
  int32_t scaleExponent = 16;
};

// The accumulation grid after integration: (width + 2p) x (height + 2p)
// elements with p = maxRadius + 2, each the wrapped int32 sums (r, g, b, w).
struct Grid {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t padding = 0;
  std::vector<std::array<int32_t, 4>> sums;
  // Elements covered by a pixel whose fixed-point value sits so close to a
  // rounding tie that a one-ulp difference in the GPU's division may change it.
  std::vector<bool> ambiguous;

  const std::array<int32_t, 4>& At(uint32_t i, uint32_t j) const { return sums[j * width + i]; }
};

Grid Accumulate(const Image& image, const Settings& settings, kit::Footprint footprint);

// The resolved, gamma-encoded output (r, g, b, 1) of every image pixel.
std::vector<std::array<float, 4>> Resolve(const Grid& grid, uint32_t width, uint32_t height);

// |coc| truncated and clamped to the radius the grid is padded for; NaN gives 0.
int ClampedRadius(float coc, uint32_t maxRadius);

// Round to nearest even and convert with saturation, NaN to 0.
int32_t SaturateToInt(float x);

}  // namespace reference
