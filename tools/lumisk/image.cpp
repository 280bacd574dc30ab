#include "image.h"

namespace lumisk_tool {

std::vector<float> Packed(const RgbaImage& image, int channels) {
  std::vector<float> packed;
  packed.reserve(image.pixels.size() * static_cast<size_t>(channels));
  for (const Rgba& p : image.pixels) packed.insert(packed.end(), p.begin(), p.begin() + channels);
  return packed;
}

}  // namespace lumisk_tool
