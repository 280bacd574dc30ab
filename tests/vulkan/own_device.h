// The same frames on Lumisk's own device, the reference a renderer's device
// must match bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "frame_image.h"
#include "lumisk.h"
#include "vulkan_scene.h"

namespace interop {

// Initialises the library on a device of the layer's own with the image
// loaded; the library is released again when it goes, so that the renderer's
// device can have it next.
class OwnDevice {
 public:
  OwnDevice(const FrameImage& image, uint32_t maxRadius, int32_t scaleExponent);
  ~OwnDevice();
  OwnDevice(const OwnDevice&) = delete;
  OwnDevice& operator=(const OwnDevice&) = delete;

  bool ok() const { return ok_; }
  // Resizes for the options and renders one frame with them; empty on failure.
  std::vector<Rgba> Frame(const ORBIQ::LUMISK_OPTIONS& options);

 private:
  kit::VulkanDevice device_;
  kit::FrameTextures textures_;
  ORBIQ::LUMISK_DESC desc_;
  bool ok_ = false;
};

// Bit for bit, or a message naming the first texel that differs.
::testing::AssertionResult SameBits(const std::vector<Rgba>& actual,
                                    const std::vector<Rgba>& expected);

}  // namespace interop
