/*
 * Renders reference frames on a device made for Lumisk alone. The constructor builds device,
 * textures and descriptor in that order and stops at the first failure. Frame then resizes,
 * renders and reads back through that one descriptor, and SameBits compares two such results.
 */
#include "own_device.h"

#include <cstring>

namespace interop {

OwnDevice::OwnDevice(const FrameImage& image, uint32_t maxRadius, int32_t scaleExponent) {
  if (!kit::CreateVulkanDevice(device_).ok()) return;
  // An early return leaves ok_ false, and Frame then returns empty without calling the library.
  if (!textures_
           .Create(device_.device.Get(), image.width, image.height, image.colour.data(),
                   image.coc.data(), image.width, image.height)
           .ok())
    return;
  desc_.device = device_.device.Get();
  desc_.deviceContext = device_.context.Get();
  desc_.maxRadius = maxRadius;
  desc_.scaleExponent = scaleExponent;
  textures_.Describe(desc_);
  ok_ = ORBIQ::Lumisk_Initialize(desc_) == ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
}

OwnDevice::~OwnDevice() {
  ORBIQ::Lumisk_Release(desc_);
}

std::vector<Rgba> OwnDevice::Frame(const ORBIQ::LUMISK_OPTIONS& options) {
  if (!ok_ ||
      ORBIQ::Lumisk_ResizeWithOptions(desc_, options) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS ||
      ORBIQ::Lumisk_RenderWithOptions(desc_, options) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    return {};
  return kit::ReadTexture(device_.device.Get(), device_.context.Get(), textures_.output());
}

::testing::AssertionResult SameBits(const std::vector<Rgba>& actual,
                                    const std::vector<Rgba>& expected) {
  // Sizes go first because the loop indexes both vectors by the length of actual.
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure()
           << actual.size() << " texels where " << expected.size() << " were expected";
  // Comparing bytes is stricter than ==: 0.0f and -0.0f differ, while two NaNs with the same bits
  // match.
  for (size_t i = 0; i < actual.size(); ++i)
    if (std::memcmp(&actual[i], &expected[i], sizeof(Rgba)) != 0)
      return ::testing::AssertionFailure()
             << "texel " << i << " is (" << actual[i][0] << ", " << actual[i][1] << ", "
             << actual[i][2] << ", " << actual[i][3] << "), Lumisk's own device gives ("
             << expected[i][0] << ", " << expected[i][1] << ", " << expected[i][2] << ", "
             << expected[i][3] << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace interop
