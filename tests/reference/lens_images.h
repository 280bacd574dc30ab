// The images the thin-lens tracer renders and the scores hold against each
// other: colour, one value a pixel, and masks of pixels, all row-major.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace reference::thin_lens {

using Rgb = std::array<float, 3>;

struct RgbImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<Rgb> pixels;  // row-major, linear radiance

  const Rgb& At(uint32_t x, uint32_t y) const { return pixels[std::size_t{y} * width + x]; }
};

struct ScalarImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<float> values;  // row-major

  float At(uint32_t x, uint32_t y) const { return values[std::size_t{y} * width + x]; }
};

struct Mask {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> inside;  // row-major, 1 inside, 0 outside

  bool At(uint32_t x, uint32_t y) const { return inside[std::size_t{y} * width + x] != 0; }
};

}  // namespace reference::thin_lens
