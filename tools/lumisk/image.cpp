/*
 * Flattens an image's pixels into one run of floats, keeping the leading channels of each.
 */
#include "image.h"

namespace lumisk_tool {

std::vector<float> Packed(const RgbaView& image, int channels) {
  std::vector<float> packed;
  packed.reserve(image.size() * static_cast<size_t>(channels));
  // With channels 3, (r, g, b, a) adds r, g, b; above 4 the copy would pass the pixel's end.
  for (size_t i = 0; i < image.size(); ++i)
    packed.insert(packed.end(), image.pixels[i].begin(), image.pixels[i].begin() + channels);
  return packed;
}

}  // namespace lumisk_tool
