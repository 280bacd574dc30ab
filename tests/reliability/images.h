// Test images from a fixed seed, and the names of the three frame footprints.
#pragma once

#include <cstdint>
#include <random>

#include "reference_dof.h"

namespace reliability {

// Colours in [0, maxColor) and coc in (-maxCoc, maxCoc).
inline reference::Image RandomImage(uint32_t width, uint32_t height, float maxColor, float maxCoc,
                                    uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> color(0.0f, maxColor);
  std::uniform_real_distribution<float> coc(-maxCoc, maxCoc);
  reference::Image image;
  image.width = width;
  image.height = height;
  image.color.resize(size_t{width} * height);
  image.coc.resize(size_t{width} * height);
  for (auto& c : image.color) c = {color(random), color(random), color(random), 1.0f};
  for (auto& c : image.coc) c = coc(random);
  return image;
}

}  // namespace reliability
