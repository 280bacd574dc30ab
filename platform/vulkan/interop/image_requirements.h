// What a renderer's image must be for the kernels to read it as the colour or
// the coc, or to write it as the output.
#pragma once

#include <vulkan/vulkan.h>

#include "lumisk_vulkan.h"

namespace lumisk_vk {

enum class ImageRole {
  kSampled,  // colour or coc: a shader resource view
  kStorage,  // the output: an unordered access view
};

struct FormatSupport {
  VkFormatFeatureFlags optimalTiling;  // vkGetPhysicalDeviceFormatProperties for the format
  // The device reads and writes storage images without a declared format; the
  // resolve kernels declare four 32-bit floats.
  bool formatlessStorage;
};

// SUCCESS, or the first thing the image misses, in the order of the codes:
// null handles, size, format, usage, layouts.
ORBIQ::LUMISK_VK_RESULT CheckImage(const ORBIQ::LUMISK_VK_IMAGE_DESC& image, ImageRole role,
                                   const FormatSupport& support);

}  // namespace lumisk_vk
