/*
 * Flattens pixels into one buffer without alpha, reserved in full so it never reallocates.
 */
#include "image.h"

namespace lumisk_tool {

std::vector<float> PackedRgb(const RgbaImage& image) {
  std::vector<float> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const Rgba& p : image.pixels) rgb.insert(rgb.end(), p.begin(), p.begin() + 3);
  return rgb;
}

}  // namespace lumisk_tool
