// The inputs of a test frame: colours and a signed circle of confusion from a
// fixed seed, so that both fields have pixels.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "vulkan_scene.h"

namespace interop {

using kit::Rgba;

struct FrameImage {
  uint32_t width = 0, height = 0;
  std::vector<Rgba> colour;
  std::vector<float> coc;
};

// Colours in [0, 1) and coc in (-maxCoc, maxCoc).
inline FrameImage RandomFrameImage(uint32_t width, uint32_t height, float maxCoc, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> channel(0.0f, 1.0f);
  std::uniform_real_distribution<float> coc(-maxCoc, maxCoc);
  FrameImage image{width, height, {}, {}};
  for (uint32_t i = 0; i < width * height; ++i) {
    image.colour.push_back({channel(random), channel(random), channel(random), 1.0f});
    image.coc.push_back(coc(random));
  }
  return image;
}

}  // namespace interop
