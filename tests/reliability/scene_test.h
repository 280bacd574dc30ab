// The fixture of the reliability tests: a scene on a fresh Vulkan device for
// each test. When the test ends the library's objects and the device are
// released, and the test fails if any object of the layer is still alive or
// if the validation layer reported anything, including the objects it finds
// undestroyed when the device goes.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "scene.h"

namespace reliability {

class SceneTest : public ::testing::Test {
 protected:
  // More than the seven columns and rows of resolve threads that can lie
  // beyond the image, so that their writes would land in the output.
  static constexpr uint32_t kMargin = 9;

  void SetUp() override;
  void TearDown() override;

  Scene& scene() { return *scene_; }
  ORBIQ::LUMISK_DESC& desc() { return scene_->desc; }

  // Loads the image with an output kMargin larger each way, then sets the
  // radius and exponent of desc.
  void Load(const reference::Image& image, uint32_t maxRadius, int32_t scaleExponent);
  // Lumisk_Initialize and a 32-bit resize with the grids of every footprint,
  // both expected to succeed.
  void MakeReady();
  // The same with Lumisk_ResizeWithOptions and these options.
  void MakeReady(const ORBIQ::LUMISK_OPTIONS& options);
  // Puts the sentinel back, runs one frame with the given descriptor, checks
  // its result and returns the whole output texture.
  std::vector<Rgba> Frame(kit::Footprint footprint, const ORBIQ::LUMISK_DESC& frameDesc,
                          ORBIQ::LUMISK_RETURN_CODE expected = ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // The same with Lumisk_RenderWithOptions.
  std::vector<Rgba> Frame(const ORBIQ::LUMISK_OPTIONS& options, const ORBIQ::LUMISK_DESC& frameDesc,
                          ORBIQ::LUMISK_RETURN_CODE expected = ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  // Every output pixel still holds the sentinel.
  void ExpectUntouched(const std::vector<Rgba>& output);
  // Inside width x height: alpha 1 and finite, non-negative colour; outside:
  // the sentinel.
  void ExpectImageOnly(const std::vector<Rgba>& output, uint32_t width, uint32_t height);

 private:
  // The whole output texture, checked for its size.
  std::vector<Rgba> WholeOutput();

  std::optional<Scene> scene_;
  uint64_t liveAtStart_ = 0;
  uint64_t messagesAtStart_ = 0;
};

// Same size and the same bits in every channel of every pixel.
void ExpectBitIdentical(const std::vector<Rgba>& actual, const std::vector<Rgba>& expected);

}  // namespace reliability
