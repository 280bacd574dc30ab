// Small images for the kernel tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>

#include "footprints.h"
#include "reference_dof.h"

namespace test_images {

// Black everywhere with coc 0.
inline reference::Image Black(uint32_t width, uint32_t height) {
  reference::Image image;
  image.width = width;
  image.height = height;
  image.color.assign(size_t{width} * height, {0.0f, 0.0f, 0.0f, 1.0f});
  image.coc.assign(size_t{width} * height, 0.0f);
  return image;
}

// Colours in [-0.25, 4) and coc in (-maxCoc, maxCoc), from a fixed seed.
inline reference::Image Random(uint32_t width, uint32_t height, float maxCoc, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> color(-0.25f, 4.0f);
  std::uniform_real_distribution<float> coc(-maxCoc, maxCoc);
  reference::Image image = Black(width, height);
  for (auto& c : image.color) c = {color(random), color(random), color(random), 1.0f};
  for (auto& c : image.coc) c = coc(random);
  return image;
}

inline void Set(reference::Image& image, uint32_t x, uint32_t y, std::array<float, 3> rgb,
                float coc) {
  image.color[y * image.width + x] = {rgb[0], rgb[1], rgb[2], 1.0f};
  image.coc[y * image.width + x] = coc;
}

// Names a parameterised case by its image size, such as "17x1".
template <typename Case>
std::string SizeName(const testing::TestParamInfo<Case>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// Names a case of a table combined with the footprints by the case's name and
// the footprint's, such as "NegativeColoursTent".
struct CaseAndFootprintName {
  template <typename Case>
  std::string operator()(
      const testing::TestParamInfo<std::tuple<Case, kit::Footprint>>& info) const {
    std::string footprint = kit::NameOf(std::get<1>(info.param));
    footprint[0] = static_cast<char>(footprint[0] - 'a' + 'A');
    return std::get<0>(info.param).name + footprint;
  }
};

}  // namespace test_images
